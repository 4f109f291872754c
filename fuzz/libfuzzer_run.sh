#!/usr/bin/env bash
# Runs a fuzz target linked with libFuzzer once over the inputs named (files
# and folders), gathered into one corpus folder: every input once, then stop.
#   fuzz/libfuzzer_run.sh TARGET INPUT...
set -euo pipefail
target="$1"; shift
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
n=0
for input in "$@"; do
  if [ -d "$input" ]; then
    for f in "$input"/*; do
      [ -f "$f" ] || continue
      n=$((n + 1)); cp "$f" "$corpus/$n-$(basename "$f")"
    done
  elif [ -f "$input" ]; then
    n=$((n + 1)); cp "$input" "$corpus/$n-$(basename "$input")"
  fi
done
if [ "$n" -eq 0 ]; then echo "libfuzzer_run: no inputs for $target" >&2; exit 1; fi
"$target" -runs=0 "$corpus"
