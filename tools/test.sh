#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite.
# With --sanitize it also builds and runs it under AddressSanitizer and
# UndefinedBehaviorSanitizer (CI does both).
# With --tsan it also builds a ThreadSanitizer copy and runs the tests of the
# code that runs threads: the collector's thread, the audio mixer, devices and
# streams, asynchronous loading and requests, and the job workers. A report
# fails the run (halt_on_error).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

# The runtime's modules include only the modules below them.
python3 tools/check-layers.py

JOBS="${KV_JOBS:-$(nproc)}"
run_suite() {
  local dir="$1"; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
  # A virtual display lets the window tests run; without one they skip.
  local wrap=()
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    wrap=(xvfb-run -a -s "-screen 0 1280x1024x24")
  fi
  (cd "$dir" && "${wrap[@]}" ctest --output-on-failure -j "$JOBS" --timeout 600 "${CTEST_ARGS[@]}")
}
CTEST_ARGS=()

run_suite build/test -DCMAKE_BUILD_TYPE=Debug -DKV_BUILD_BENCHMARKS=ON -DKV_WERROR=ON

if [ "${1:-}" = "--sanitize" ]; then
  # Leaks inside the system's own libraries (the GL driver, SDL, X11 and
  # their kin) are excused by name when leak detection is on.
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export LSAN_OPTIONS="suppressions=$PWD/tools/lsan-system.supp:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_BUILD_BENCHMARKS=OFF -DKV_WERROR=ON
fi

if [ "${1:-}" = "--tsan" ]; then
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
  tsan="-fsanitize=thread -fno-omit-frame-pointer"
  CTEST_ARGS=(-R '^(Collector|MainAndThread/CollectorModes|MixerPanning|MixerParams|MixerPeriod|SoundEngine[A-Za-z]*|OpenAL[A-Za-z]*|NullDevice|SdlDevice|IoAsync|GfxTexGroupLoad|BufferBuiltins|SupportMutex|SupportThread|RunMainJobs)\.')
  run_suite build/tsan -DCMAKE_BUILD_TYPE=Debug -DKV_BUILD_BENCHMARKS=OFF \
    "-DCMAKE_C_FLAGS=$tsan" "-DCMAKE_CXX_FLAGS=$tsan" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread" "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread"
fi
