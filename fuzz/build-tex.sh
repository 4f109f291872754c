#!/usr/bin/env bash
# Builds the texture blob and image reader fuzz target with libFuzzer and
# AddressSanitizer: the runtime library in its own clang build directory
# (instrumented for the fuzzer), then the target linked against it.
#
#   bash fuzz/build-tex.sh            # builds fuzz/out/texture_fuzz
#   fuzz/out/texture_fuzz -max_total_time=300 -rss_limit_mb=4096 fuzz/corpus-tex
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-tex-fuzz"
out="$root/fuzz/out"
flags="-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer -g -O1"

cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCHMARKS=OFF -DKV_FUZZ=ON \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
ninja -C "$build" texture_fuzz

mkdir -p "$out"
cp "$build/fuzz/texture_fuzz" "$out/texture_fuzz"

# Seeds: one small input per reader.
corpus="$root/fuzz/corpus-tex"
bash "$root/fuzz/seeds.sh" texture_fuzz "$corpus"
echo "built $out/texture_fuzz"
