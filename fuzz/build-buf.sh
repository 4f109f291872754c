#!/usr/bin/env bash
# Builds the buffer/JSON fuzz target with libFuzzer and AddressSanitizer:
# the runtime library in its own clang build directory (instrumented for the
# fuzzer), then the target linked against it.
#
#   bash fuzz/build-buf.sh     # builds build-buf-fuzz/buffer_json_fuzz and a seed corpus
#   build-buf-fuzz/buffer_json_fuzz -max_total_time=300 -max_len=4096 build-buf-fuzz/corpus
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-buf-fuzz"
out="$build"
flags="-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer -g -O1"

cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCHMARKS=OFF -DKV_FUZZ=ON \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
ninja -C "$build" buffer_json_fuzz
cp "$build/fuzz/buffer_json_fuzz" "$out/buffer_json_fuzz.tmp" && mv "$out/buffer_json_fuzz.tmp" "$out/buffer_json_fuzz"

# A small seed corpus: one input per mode.
corpus="$build/corpus"
bash "$root/fuzz/seeds.sh" buffer_json_fuzz "$corpus"
echo "built $out/buffer_json_fuzz"
