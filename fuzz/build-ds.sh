#!/usr/bin/env bash
# Builds the save-text fuzz target with clang's libFuzzer and sanitizers:
#   fuzz/build-ds.sh [output directory]   (default: build-ds-fuzz)
# then run, for example:
#   build-ds-fuzz/ds_savetext_fuzz -max_total_time=300 build-ds-fuzz/corpus
# The runtime sources it needs go into a static library first, so only the
# objects the target reaches are linked. Those objects also refer to runner
# services (the error dialog, the game data file) that no save text reaches;
# they are left unresolved (position-dependent link) rather than built in.
set -euo pipefail
cd "$(dirname "$0")/.."
OUT="${1:-build-ds-fuzz}"
mkdir -p "$OUT/obj" "$OUT/corpus"
CXX="${CXX:-clang++-14}"
FLAGS=(-std=c++20 -g -O1 -I. -fno-pie -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
       -DKV_VERSION_TEXT=\"fuzz\" $(pkg-config --cflags sdl2 json-c))

SOURCES=(runtime/datastructures/Ds*.cpp runtime/values/*.cpp runtime/loop/*.cpp runtime/datafile/*.cpp runtime/core/*.cpp)
objects=()
stale=()
for src in "${SOURCES[@]}"; do
  obj="$OUT/obj/$(echo "$src" | tr / _).o"
  objects+=("$obj")
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ]; then stale+=("$src"); fi
done
compile() { "$CXX" "${FLAGS[@]}" -c "$1" -o "$OUT/obj/$(echo "$1" | tr / _).o"; }
export -f compile
export CXX OUT
export FLAGS_TEXT="${FLAGS[*]}"
if [ ${#stale[@]} -gt 0 ]; then
  printf '%s\n' "${stale[@]}" |
    xargs -P "$(nproc)" -I{} bash -c 'read -ra FLAGS <<< "$FLAGS_TEXT"; compile "$1"' _ {}
fi
rm -f "$OUT/libds_fuzz_runtime.a"
ar qc "$OUT/libds_fuzz_runtime.a" "${objects[@]}"
"$CXX" "${FLAGS[@]}" -fsanitize=fuzzer fuzz/ds_savetext_fuzz.cpp "$OUT/libds_fuzz_runtime.a" \
  -o "$OUT/ds_savetext_fuzz" $(pkg-config --libs sdl2 json-c) -lpthread -ldl \
  -no-pie -Wl,--unresolved-symbols=ignore-all
echo "built $OUT/ds_savetext_fuzz"
