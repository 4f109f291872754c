#!/usr/bin/env bash
# Installs what is missing, builds the game in Release and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --player
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/release -j "${KV_JOBS:-$(nproc)}"
exec build/release/keldraven "$@"
