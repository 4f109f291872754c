#!/usr/bin/env bash
# Frame times of the real game over a scripted walk through its built
# screens (start-up, title menu, the run set-up pages, the newspaper, the
# intro pages, the character and the old god selections), headless on Mesa's
# software renderer, each run pinned to its own core. Prints per room the
# frames, the CPU time of a frame (median, 95th percentile; the whole
# process, the renderer's threads with it), the longest frame interval after
# the room's first frame, and the interval of that first frame (the room
# change); fps is the rate of the median interval (the game paces itself at
# its own rate, 30 frames a second, when it keeps up). With an anchor build given, both run at once, side by side, and
# the ratio of their median CPU times is printed.
#
# Usage: benchmarks/frame_walk.sh BUILD [ANCHOR_BUILD] [--frames N] [--scale S] [--cores LIST]
#   --frames N   frames of the walk (default 1800: a minute at 30 frames a second)
#   --scale S    the window scale of the game's settings (default 1)
#   --cores L    cores for the runs, one each (default "3 4"); with
#                --cores "3-5" a run gets the three cores 3 to 5
set -euo pipefail
build="" anchor="" frames=1800 scale=1 cores="3 4"
while [ $# -gt 0 ]; do
    case "$1" in
        --frames) frames="$2"; shift 2 ;;
        --scale) scale="$2"; shift 2 ;;
        --cores) cores="$2"; shift 2 ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) if [ -z "$build" ]; then build="$1"; else anchor="$1"; fi; shift ;;
    esac
done
[ -n "$build" ] || { echo "usage: $0 BUILD [ANCHOR_BUILD] [--frames N] [--scale S] [--cores LIST]" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
{
    echo "at frame 70 click 391 247"    # the title: click to begin
    echo "at frame 80 click 391 247"
    echo "at frame 200 click 78 253"    # new story
    echo "at frame 262 click 334 257"   # the set-up page: continue
    echo "at frame 360 click 410 208"   # the newspaper: quick play
    for f in $(seq 580 15 1400); do echo "at frame $f click 334 200"; done  # intro pages, selections
} > "$work/walk.txt"

run() {  # build dir, core list, log
    local home="$work/home.$3"
    mkdir -p "$home/KELDRAVEN"
    printf '[options]\nful="0"\nscale="%s"\nbit="2"\n' "$scale" > "$home/KELDRAVEN/save.ekr"
    (cd "$1" && XDG_DATA_HOME="$home" KV_HEADLESS=1 KV_INPUT="$work/walk.txt" KV_FRAMES="$frames" \
        KV_FRAME_LOG="$work/$3.log" LP_NUM_THREADS="$4" taskset -c "$2" ./keldraven > "$work/$3.out" 2>&1)
}

set -- $cores
threads() { case "$1" in *-*) echo $(( ${1#*-} - ${1%-*} + 1 ));; *,*) echo 0;; *) echo 0;; esac; }
run "$build" "$1" build "$(threads "$1")" &
if [ -n "$anchor" ]; then run "$anchor" "${2:-$1}" anchor "$(threads "${2:-$1}")" & fi
wait

summary() {
    awk -v name="$1" '
    function pct(arr, n, p,   i, j, t, k) {
        for (i = 1; i <= n; ++i) s[i] = arr[i]
        for (i = 2; i <= n; ++i) { t = s[i]; for (j = i - 1; j >= 1 && s[j] > t; --j) s[j + 1] = s[j]; s[j + 1] = t }
        k = int(p * (n - 1) + 1.5); if (k > n) k = n; return s[k]
    }
    {
        room = $4
        if (room != last) { order[++rooms] = room; first[room] = $2; last = room; n[room] += 0; next }
        c = ++n[room]; cpu[room, c] = $3 / 1000.0; gap[room, c] = $2 / 1000.0
        if ($2 > maxi[room]) maxi[room] = $2
        total += $3; frames++
    }
    END {
        printf "%s: %d frames, CPU %.2f ms a frame on average\n", name, frames, total / 1000.0 / frames
        printf "  %-6s %7s %10s %10s %10s %14s %14s\n", "room", "frames", "cpu_med", "cpu_p95", "fps", "max_interval", "room_change"
        for (r = 1; r <= rooms; ++r) {
            room = order[r]; m = n[room]
            if (seen[room]++) continue
            delete one; delete two
            for (i = 1; i <= m; ++i) { one[i] = cpu[room, i]; two[i] = gap[room, i] }
            mi = m ? pct(two, m, 0.5) : 0
            printf "  %-6s %7d %9.2fms %9.2fms %10.1f %12.1fms %12.1fms\n", room, m, m ? pct(one, m, 0.5) : 0, m ? pct(one, m, 0.95) : 0, (mi > 0 ? 1000.0 / mi : 0), maxi[room] / 1000.0, first[room] / 1000.0
            med[room] = m ? pct(one, m, 0.5) : 0
        }
        for (room in med) print "MEDIAN", room, med[room] > "/dev/stderr"
    }' "$2"
}
summary "build $build" "$work/build.log" 2> "$work/build.med"
if [ -n "$anchor" ]; then
    summary "anchor $anchor" "$work/anchor.log" 2> "$work/anchor.med"
    echo "ratio of median CPU per frame (anchor / build), per room:"
    join <(awk '{print $2, $3}' "$work/build.med" | sort) <(awk '{print $2, $3}' "$work/anchor.med" | sort) |
        awk '{ printf "  room %-6s %.2f\n", $1, ($2 > 0 ? $3 / $2 : 0) }'
fi
