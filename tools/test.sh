#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite.
# With --sanitize it also builds a copy under AddressSanitizer and
# UndefinedBehaviorSanitizer and splits the tests between the two (CI does
# this; the suites are listed below). KV_STAGE=debug or sanitize
# runs one suite only; KV_JOBS sets the parallel jobs (default: all cores).
# With --tsan it also builds a ThreadSanitizer copy and runs the tests of the
# code that runs threads: the collector's thread, the audio mixer, devices and
# streams, asynchronous loading and requests, the job workers, and the
# texture pages' decoding threads and texture maker. A report fails the run
# (halt_on_error).
set -euo pipefail
cd "$(dirname "$0")/.."

echo "::stage setup"
bash tools/install-deps.sh

# The runtime's modules include only the modules below them.
python3 tools/check-layers.py

# Both suites' build folders take about 7 GB; tests that write their files
# to a full disk fail for it, so a run short of room says so first.
free_kb="$(df -Pk . | awk 'NR == 2 { print $4 }')"
if [ "${free_kb:-0}" -lt $((8 * 1024 * 1024)) ]; then
  echo "warning: $((free_kb / 1024)) MB free on this disk; the build folders take about 7 GB"
fi

JOBS="${KV_JOBS:-$(nproc)}"
# A virtual display lets the window tests run; without one they skip.
DISPLAY_WRAP=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  DISPLAY_WRAP=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi
# Each step names itself on a line of its own ("::stage NAME"), so
# tools/ci-time.sh can time it.
stage() { echo "::stage $*"; }
build_suite() {
  local name="$1" dir="$2"; shift 2
  stage "configure $name"
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  stage "build $name"
  cmake --build "$dir" -j "$JOBS"
}
# Runs any test that carries none of the labels below first (a program
# registered without one still runs), then the tests of the given CTest
# labels, one argument at a time ("a|b": the tests of both in one run, so
# the short ones of one fill the cores the long ones of the other leave).
CTEST_ARGS=()
# After a failing run: each failing case's own lines (its assertion, a
# sanitizer's summary) from the run's log, at the end of the output, where a
# reader of a long log (or of its tail alone) finds them.
failure_digest() {
  local log="$1/Testing/Temporary/LastTest.log"
  [ -f "$log" ] || return 0
  echo "::digest of the failing tests"
  grep -E -A4 '^\[  FAILED  \] [^ ]+\.|: Failure$|^SUMMARY: |ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$log" |
    head -n 200 || true
}
# ctest in DIR with the rest of the arguments; a failure prints its digest
# and ends the script with ctest's status.
run_ctest() {
  local dir="$1" status=0; shift
  (cd "$dir" && "${DISPLAY_WRAP[@]}" ctest --output-on-failure -j "$JOBS" --timeout 600 "$@") || status=$?
  if [ "$status" -ne 0 ]; then
    failure_digest "$dir"
    exit "$status"
  fi
}
test_suite() {
  local name="$1" dir="$2"; shift 2
  local label
  stage "test $name unlabelled"
  run_ctest "$dir" --no-tests=ignore -LE '^(runtime|fuzz|game|play)$' "${CTEST_ARGS[@]}"
  for label in "$@"; do
    stage "test $name $label"
    run_ctest "$dir" -L "^($label)\$" "${CTEST_ARGS[@]}"
  done
}
run_suite() {
  local dir="$1"; shift
  build_suite "$(basename "$dir")" "$dir" "$@"
  stage "test $(basename "$dir")"
  run_ctest "$dir" "${CTEST_ARGS[@]}"
}

# The game itself, headless, from its start-up screens into the title menu
# and its new-game pages, then to its end: a leak or any other sanitizer
# report ends it with a failing status.
run_game_headless() {
  local dir="$1" home
  home="$(mktemp -d)"
  mkdir -p "$home/KELDRAVEN"
  printf '[options]\nful="0"\nscale="1"\nbit="2"\n' > "$home/KELDRAVEN/save.ekr"
  printf 'at frame 70 click 391 247\nat frame 80 click 391 247\nat frame 200 click 78 253\n' > "$home/input.txt"
  local status=0
  (cd "$dir" && XDG_DATA_HOME="$home" KV_HEADLESS=1 KV_INPUT="$home/input.txt" KV_FRAMES=300 \
    timeout 300 "${DISPLAY_WRAP[@]}" ./keldraven > "$home/log.txt" 2>&1) || status=$?
  if [ "$status" -ne 0 ]; then
    cat "$home/log.txt"
    echo "The headless game run failed (status $status)"
  fi
  rm -rf "$home"
  return "$status"
}

# What each suite runs (tests/CMakeLists.txt gives every test one label):
#   runtime  the runtime's test programs, the loaders on bad input among them
#   fuzz     each fuzz target replaying its seed corpus
#   game     the game's own code on its real data file, in the test process
#   play     the real game program run headless by input scripts (a run
#            whose script starts with a walk many share plays on from a
#            copy of the program paused at the walk's end, forked for it:
#            tests/game/PlayCheckpoints.h)
# With --sanitize (CI) each test runs once: the Debug suite runs fuzz and
# game, the sanitizer suite runtime, fuzz and play. The runtime's tests run
# under the sanitizers only (the Debug build leaves their programs out); the
# play scripts run once, on the sanitized game program, so the game's code
# runs under the sanitizers through every screen they walk; the game's unit
# tests, which call the same code in the test process, run once, in the
# Debug suite (the sanitizer build compiles only the play scripts of their
# program). Without --sanitize the Debug suite runs everything. The
# sanitizer suite runs each runtime test program in a few processes, a share
# of its tests each (KV_TEST_SHARDS, tests/CMakeLists.txt), not a process
# per test.
STAGE="${KV_STAGE:-}"
# Line tables only: a failing test's or a sanitizer report's stack still has
# its files and lines, and the compiler writes and the linker copies a
# fraction of full debug information.
DEBUG_INFO=(-DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1)
if [ -z "$STAGE" ] || [ "$STAGE" = debug ]; then
  if [ "${1:-}" = "--sanitize" ]; then
    # The modules a frame runs through at -O1, as in the sanitizer build: the
    # game tests' frames are most of this suite's time (runtime/CMakeLists.txt).
    build_suite debug build/test -DCMAKE_BUILD_TYPE=Debug -DKV_BUILD_BENCHMARKS=ON -DKV_WERROR=ON "${DEBUG_INFO[@]}" \
      -DKV_RUNTIME_TESTS=OFF -DKV_OPTIMISE_DEBUG_MODULES=ON
    test_suite debug build/test fuzz game
  else
    build_suite debug build/test -DCMAKE_BUILD_TYPE=Debug -DKV_BUILD_BENCHMARKS=ON -DKV_WERROR=ON "${DEBUG_INFO[@]}" \
      -DKV_RUNTIME_TESTS=ON
    test_suite debug build/test runtime fuzz game play
  fi
fi

if [ "${1:-}" = "--sanitize" ] && { [ -z "$STAGE" ] || [ "$STAGE" = sanitize ]; }; then
  # Leak detection is on: memory of ours still held at exit fails the run.
  # Leaks inside the system's own libraries (the GL driver, SDL, X11 and
  # their kin) are excused by name.
  # The sanitizer's own record of the dynamic TLS blocks of loaded libraries
  # (the GL driver's) guesses a block's bounds from the 16 bytes before it
  # when the block starts 16 bytes into a page; on this C library those bytes
  # are the allocator's chunk header, so now and then the leak checker scans
  # a wild range and its tracer thread dies ("Tracer caught signal 11").
  # Without the record no such block is scanned: our own code is linked into
  # the program and its thread-local data is static TLS, which is scanned.
  # Each allocation and free keeps the ten innermost frames of its stack for
  # a report (the default keeps thirty): the place a block was made or freed
  # and its callers still show, and the sanitized play scripts, which
  # allocate every frame, run about 6 % faster.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0:malloc_context_size=10
  export LSAN_OPTIONS="suppressions=$PWD/tools/lsan-system.supp:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  build_suite sanitize build/sanitize -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_BUILD_BENCHMARKS=OFF -DKV_WERROR=ON \
    -DKV_GAME_UNIT_TESTS=OFF -DKV_TEST_SHARDS=ON "${DEBUG_INFO[@]}"
  stage "headless sanitize"
  run_game_headless build/sanitize
  # CTest starts the tests it knows to be long first, from the times it keeps
  # of earlier runs; a new build folder has none and would start them in the
  # order they are listed, so a minute-long play script could start last
  # and run alone on one core at the end. tests/sanitize_costs.txt is that
  # record from a CI run (a test's name, its runs, its seconds): copy the
  # folder's own Testing/Temporary/CTestCostData.txt over it after a run to
  # bring it up to date. A test it does not name (a new play script) is
  # given the longest time it names, so it starts among the first, as the
  # game tests' fork server starts such a test: a long one would otherwise
  # start after every test named and could run alone at the end.
  mkdir -p build/sanitize/Testing/Temporary
  costs=build/sanitize/Testing/Temporary/CTestCostData.txt
  if [ ! -f "$costs" ]; then
    (cd build/sanitize && ctest -N) | sed -n 's/^ *Test *#[0-9]*: //p' |
      python3 tools/new-test-costs.py tests/sanitize_costs.txt > "$costs"
  fi
  test_suite sanitize build/sanitize 'runtime|fuzz|play'
fi

if [ "${1:-}" = "--tsan" ]; then
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
  # The software renderer's own rasterising threads synchronise where the
  # sanitizer cannot see; without them the page threads and the texture
  # maker's shared context are what is checked.
  export LP_NUM_THREADS=0
  tsan="-fsanitize=thread -fno-omit-frame-pointer"
  CTEST_ARGS=(-R '^(Collector|MainAndThread/CollectorModes|MixerPanning|MixerParams|MixerPeriod|SoundEngine[A-Za-z]*|OpenAL[A-Za-z]*|NullDevice|SdlDevice|IoAsync|GfxTexGroupLoad|GfxTexPrefetch|BufferBuiltins|SupportMutex|SupportThread|RunMainJobs)\.')
  run_suite build/tsan -DCMAKE_BUILD_TYPE=Debug -DKV_BUILD_BENCHMARKS=OFF \
    "-DCMAKE_C_FLAGS=$tsan" "-DCMAKE_CXX_FLAGS=$tsan" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread" "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread"
fi
