#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite.
# With --sanitize it also builds and runs it under AddressSanitizer and
# UndefinedBehaviorSanitizer (CI does both).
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
  (cd "$dir" && "${wrap[@]}" ctest --output-on-failure -j "$JOBS" --timeout 600)
}

run_suite build/test -DCMAKE_BUILD_TYPE=Debug -DKV_BUILD_BENCHMARKS=ON -DKV_WERROR=ON

if [ "${1:-}" = "--sanitize" ]; then
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_BUILD_BENCHMARKS=OFF -DKV_WERROR=ON
fi
