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
    -DCMAKE_BUILD_TYPE=Debug -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCHMARKS=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
ninja -C "$build" kvruntime

mkdir -p "$out"
libs="$(pkg-config --libs sdl2 epoxy egl libpng zlib json-c freetype2 libzip libcurl)"
clang++ -std=c++20 -fsanitize=fuzzer,address -fno-omit-frame-pointer -g -O1 \
    -I"$root" -DKV_VERSION_TEXT='"fuzz"' \
    "$root/fuzz/texture_fuzz.cpp" "$build/libkvruntime.a" \
    $libs -lbz2 -lgif -ljpeg -lvorbisidec -lbox2d -ldl -lpthread \
    -o "$out/texture_fuzz"

# Seeds: one small input per reader.
corpus="$root/fuzz/corpus-tex"
mkdir -p "$corpus"
printf '\x00fioq\x02\x00\x01\x00\x00\x00\x00\x00\xf9\xff\xff\x40' > "$corpus/fioq"
printf '\x01\x03\x00\x02\x00\x00\x00\x00\x00\x80\xb4\xc1\xf8\xe0\x80\x1f\x05\x7f\xff' > "$corpus/ops"
printf '\x02RAW \x01\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x01\x02\x03\x04' > "$corpus/raw"
printf '\x03\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0dIDATx\x9cc\xf8\xcf\xc0\xf0\x1f\x00\x05\x00\x01\xff\xa7\x8b\x1d\x95\x00\x00\x00\x00IEND\xaeB`\x82' > "$corpus/png"
printf '\x04GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;' > "$corpus/gif"
printf '\x05\xff\xd8\xff\xd9' > "$corpus/jpeg"
printf '\x06\x01\x00\x00\x00\x01\x00\x00\x00\x0c\x00\x00\x00\x30\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x34\x00\x00\x00\x34\x00\x00\x00\x34\x00\x00\x00\x34\x00\x00\x00\x34\x00\x00\x00\x61\x62\x00\x00\x00\x00\x00\x00' > "$corpus/tgin"
printf '\x07\x01\x00\x00\x00\x01\x00\x00\x00\x10\x00\x00\x00\x14\x00\x00\x00\x66\x62\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00' > "$corpus/embi"
echo "built $out/texture_fuzz"
