#!/usr/bin/env bash
# Records the draw states the game's screens draw with and writes them to
# runtime/graphics/RecordedDrawStates.cpp, the list a software renderer's
# device builds ahead on a thread of its own (see
# runtime/graphics/DrawStateList.h): each walk of benchmarks/frame_walk.sh
# given runs once with the list turned off and KV_DRAW_STATES_RECORD set, and
# the states keep the order the walks first met them in (the first walk's
# first), each once. A walk named WALK:SCREEN runs on that screen of
# frame_walk.sh's --screen (window, the default, or full: the default full
# screen at scale 2, whose draws at the base size and magnified on our side
# meet states of their own). Each walk runs twice: with the base-size quads
# drawn on our side off (KV_BASE_ON_CPU=0) and on (KV_BASE_ON_CPU=1), whose
# draws (the rows of texels a batch's program is asked to shade, the window
# drawn at its own size as its base) meet states of their own.
#
# Usage: benchmarks/record_draw_states.sh BUILD [--walks "title road title:full"] [--frames N] [--cores LIST]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="" walks="title road" frames="" cores="5"
while [ $# -gt 0 ]; do
    case "$1" in
        --walks) walks="$2"; shift 2 ;;
        --frames) frames="$2"; shift 2 ;;
        --cores) cores="$2"; shift 2 ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) build="$1"; shift ;;
    esac
done
[ -n "$build" ] || { echo "usage: $0 BUILD [--walks \"title road title:full\"] [--frames N] [--cores LIST]" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for walk in $walks; do
    screen=window
    case "$walk" in *:*) screen="${walk#*:}" ;; esac
    for ours in 0 1; do
        KV_BASE_ON_CPU=$ours KV_DRAW_STATES=0 KV_DRAW_STATES_RECORD="$work/$walk.$ours.txt" "$here/frame_walk.sh" "$build" \
            --walk "${walk%%:*}" --screen "$screen" ${frames:+--frames "$frames"} --cores "$cores" --cold-shaders \
            > "$work/$walk.out" 2>&1 || {
            cat "$work/$walk.out" >&2
            exit 1
        }
        [ -s "$work/$walk.$ours.txt" ] || { echo "the $walk walk recorded no state" >&2; exit 1; }
    done
done
out="$here/../runtime/graphics/RecordedDrawStates.cpp"
{
    echo "// The draw states the game's screens draw with, in the order a walk first"
    echo "// meets them: made by benchmarks/record_draw_states.sh (do not edit by hand)."
    echo '#include "runtime/graphics/DrawStateList.h"'
    echo
    echo 'const char* DrawStateList_Recorded() {'
    echo '    return R"(# walks:' "$walks" "(each with KV_BASE_ON_CPU=0, then =1)"
    for ours in 0 1; do for walk in $walks; do cat "$work/$walk.$ours.txt"; done; done | awk '!seen[$0]++'
    echo ')";'
    echo '}'
} > "$out"
echo "$(grep -c '^state ' "$out") states written to $out"
