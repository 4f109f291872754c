#!/usr/bin/env bash
# Builds the data loader fuzz target with clang and libFuzzer, and its seeds.
#   fuzz/build-data.sh            builds build-fuzz/data_loader_fuzz and build-fuzz/data_corpus/
#   fuzz/build-data.sh run [N]    also runs it for N executions (default 1000000)
# Needs the Debian packages clang and libclang-rt-dev.
set -euo pipefail
cd "$(dirname "$0")/.."

OUT=build-fuzz
FLAGS="-g -O1 -fno-omit-frame-pointer -fsanitize=address,fuzzer-no-link"
cmake -S . -B "$OUT" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" \
  -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCHMARKS=OFF -DKV_FUZZ=ON >/dev/null
ninja -C "$OUT" data_loader_fuzz data_seeds
cp "$OUT/fuzz/data_loader_fuzz" "$OUT/fuzz/data_seeds" "$OUT/"

mkdir -p "$OUT/data_corpus"
"$OUT/data_seeds" "$OUT/data_corpus"
echo "built $OUT/data_loader_fuzz; seeds in $OUT/data_corpus"

if [ "${1:-}" = "run" ]; then
  RUNS="${2:-1000000}"
  ASAN_OPTIONS=detect_leaks=0 "$OUT/data_loader_fuzz" -runs="$RUNS" -max_len=8192 -print_final_stats=1 "$OUT/data_corpus"
fi
