#!/usr/bin/env bash
# The fuzz targets with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, in their own build folder (build/fuzz).
#
#   tools/fuzz.sh build                 builds every target and runs each once
#                                       over its seed corpus (not part of CI;
#                                       a target that fails to build or to run
#                                       its seeds fails it)
#   tools/fuzz.sh check                 the same with no sanitizers and no
#                                       optimisation (build/fuzz-check): the
#                                       quick form, to check that clang builds
#                                       them
#                                       CI builds neither: it links each target
#                                       with libFuzzer's own driver in its GCC
#                                       Debug build and runs it once over its
#                                       seeds (FuzzLibFuzzer.*), and replays
#                                       the seeds through the plain driver in
#                                       the Debug and the sanitizer suites
#                                       (FuzzReplay.*)
#   tools/fuzz.sh TARGET SECONDS [JOBS [FLAGS...]]
#                                       fuzzes one target for real: its corpus
#                                       grows in build/fuzz/corpus/TARGET (seeded
#                                       from fuzz/corpus/TARGET), crash inputs
#                                       land in build/fuzz/crashes/TARGET (copy
#                                       them to fuzz/crashes/TARGET so CI
#                                       replays them); FLAGS go to libFuzzer as
#                                       they are (-runs=N stops each worker at
#                                       N executions)
#   tools/fuzz.sh coverage [FILES...]   replays every target's corpus (the grown
#                                       one when there is one, else its seeds)
#                                       in a coverage build (build/fuzz-coverage)
#                                       and prints llvm-cov's report of the
#                                       runtime files named (default: all)
#   tools/fuzz.sh functions TARGET [REGEX]
#                                       replays the target's corpus (the grown
#                                       one, its seeds and its crash inputs) in
#                                       the fuzzing build itself and lists the
#                                       functions it reached and missed, with
#                                       their edges (libFuzzer's own coverage:
#                                       no second build); REGEX keeps the lines
#                                       that match (a file or function name)
#   tools/fuzz.sh list                  names the targets
#
# KV_FUZZ_JOBS sets the build's parallelism (default KV_JOBS, else 3); KV_FUZZ_CORES, when
# set, pins the fuzzing processes to those cores (taskset list).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="$root/build/fuzz"
flags="-g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined"
linkflags="-fsanitize=address,undefined"

targets() { sed -n 's/^set(KV_FUZZ_TARGETS \(.*\))$/\1/p' fuzz/CMakeLists.txt; }

# Warnings are not errors here: -Werror holds the GCC builds of CI, and a
# warning only clang gives must not stop the fuzzing.
configure() {
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$buildtype" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$linkflags" \
    -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCHMARKS=OFF -DKV_FUZZ=ON -DKV_WERROR=OFF >/dev/null
}

# Fills build/fuzz/corpus/TARGET from the tree's seeds (the data loader's are
# written by the data writer).
seed() {
  local target="$1" corpus="$build/corpus/$1"
  mkdir -p "$corpus"
  if [ -d "fuzz/corpus/$target" ]; then cp -n "fuzz/corpus/$target"/* "$corpus/" 2>/dev/null || true; fi
  if [ "$target" = data_loader_fuzz ]; then "$build/fuzz/data_seeds" "$corpus" >/dev/null; fi
  # Small fonts built table by table: a whole system font (thousands of
  # glyphs) would set the pace of every input mutated from it. The system
  # font is replayed with the seeds (CTest) but not fuzzed.
  if [ "$target" = skeleton_font_fuzz ]; then "$build/fuzz/font_seeds" "$corpus" >/dev/null; fi
}

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
pin=()
if [ -n "${KV_FUZZ_CORES:-}" ]; then pin=(taskset -c "$KV_FUZZ_CORES"); fi

buildtype=RelWithDebInfo
if [ "${1:-}" = check ]; then
  build="$root/build/fuzz-check"
  flags="-O0 -g0 -fsanitize=fuzzer-no-link"
  linkflags=""
  buildtype=None
  set -- build
fi

case "${1:-}" in
  list)
    targets | tr ' ' '\n'
    ;;
  build)
    configure
    # shellcheck disable=SC2046
    cmake --build "$build" -j "${KV_FUZZ_JOBS:-${KV_JOBS:-3}}" --target data_seeds font_seeds $(targets)
    for target in $(targets); do
      seed "$target"
      inputs=("$build/corpus/$target")
      if [ -d "fuzz/crashes/$target" ]; then inputs+=("fuzz/crashes/$target"); fi
      # -runs=0: every input once, then stop.
      "${pin[@]}" "$build/fuzz/$target" -runs=0 "${inputs[@]}" > "$build/$target.replay.log" 2>&1 || {
        cat "$build/$target.replay.log"
        echo "fuzz: $target failed on its seeds"
        exit 1
      }
      echo "fuzz: $target built and ran its seeds"
    done
    ;;
  coverage)
    shift
    cov="$root/build/fuzz-coverage"
    cflags="-g -O1 -fprofile-instr-generate -fcoverage-mapping -fsanitize=fuzzer-no-link"
    cmake -S "$root" -B "$cov" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cflags" \
      -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" \
      -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCHMARKS=OFF -DKV_FUZZ=ON -DKV_WERROR=OFF >/dev/null
    # shellcheck disable=SC2046
    cmake --build "$cov" -j "${KV_FUZZ_JOBS:-${KV_JOBS:-3}}" --target data_seeds font_seeds $(targets)
    rm -f "$cov"/*.profraw
    objects=()
    for target in $(targets); do
      corpus="$build/corpus/$target"
      if [ ! -d "$corpus" ]; then
        build="$cov" seed "$target"
        corpus="$cov/corpus/$target"
      fi
      LLVM_PROFILE_FILE="$cov/$target-%p.profraw" ASAN_OPTIONS=detect_leaks=0 \
        "${pin[@]}" "$cov/fuzz/$target" -runs=0 "$corpus" >/dev/null 2>&1 || true
      objects+=(-object "$cov/fuzz/$target")
    done
    llvm-profdata merge -sparse "$cov"/*.profraw -o "$cov/fuzz.profdata"
    sources=()
    for f in "$@"; do sources+=("$root/$f"); done
    llvm-cov report "${objects[@]:1}" -instr-profile="$cov/fuzz.profdata" "${sources[@]}"
    ;;
  functions)
    target="${2:?which target}" filter="${3:-.}"
    configure
    cmake --build "$build" -j "${KV_FUZZ_JOBS:-${KV_JOBS:-3}}" --target data_seeds font_seeds "$target" >/dev/null
    seed "$target"
    inputs=("$build/corpus/$target")
    if [ -d "fuzz/crashes/$target" ]; then inputs+=("fuzz/crashes/$target"); fi
    ASAN_OPTIONS=detect_leaks=0 "${pin[@]}" "$build/fuzz/$target" -runs=0 -print_coverage=1 "${inputs[@]}" 2>&1 |
      grep -a -E '^(UN)?COVERED_FUNC' | grep -a -E -- "$filter" | sed 's| /[^ ]*/\.\./\.\./| |; s| '"$root"'/| |' || true
    ;;
  ""|-h|--help)
    sed -n '2,45p' "$0"
    ;;
  *)
    target="$1" seconds="${2:?how many seconds}" jobs="${3:-1}"
    shift $(($# < 3 ? $# : 3))
    if ! targets | tr ' ' '\n' | grep -qx "$target"; then
      echo "fuzz: no target $target (tools/fuzz.sh list)" >&2
      exit 2
    fi
    configure
    cmake --build "$build" -j "${KV_FUZZ_JOBS:-${KV_JOBS:-3}}" --target data_seeds font_seeds "$target"
    seed "$target"
    mkdir -p "$build/crashes/$target"
    # The workers' logs (fuzz-N.log, each with its final stats) in a folder
    # of the target's own, so targets fuzzed side by side keep theirs apart.
    mkdir -p "$build/logs/$target"
    rm -f "$build/logs/$target"/fuzz-*.log
    cd "$build/logs/$target"
    args=(-max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 -timeout=20
          -artifact_prefix="$build/crashes/$target/")
    if [ "$jobs" -gt 1 ]; then args+=(-jobs="$jobs" -workers="$jobs"); fi
    if [ -f "$root/fuzz/$target.dict" ]; then args+=(-dict="$root/fuzz/$target.dict"); fi
    "${pin[@]}" "$build/fuzz/$target" "${args[@]}" "$@" "$build/corpus/$target"
    ;;
esac
