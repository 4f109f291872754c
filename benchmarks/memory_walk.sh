#!/usr/bin/env bash
# Memory and the first frame of the real game over a walk of
# benchmarks/frame_walk.sh, on Mesa's software renderer, each run pinned to
# a core of its own: the peak resident size of the process (the kernel's
# high-water mark, read while it runs), how long after the process's start
# its first frame ended (the frame log's clock at that frame's end against
# the process's start time), and, from builds that keep the log
# (KV_MEMORY_LOG), where the memory went at the run's highest frame, by
# owner: the texture pages on the device (the software renderer keeps a
# copy of each in the process, so a page costs its full size), the decoded
# pages waiting for their upload, the game data file held in memory, our
# own heap blocks besides, and the rest (the renderer, its compiler and the
# libraries' code, other allocations); then each owner's own highest figure
# and the pages let go over the run. With a second build given (the build
# before), both run at once, side by side, and the goals are checked for the
# first: peak resident within 200 MB at the title, within 250 MB on the
# other walks, the first frame within 400 ms.
#
# Walks: --walk title (300 frames: the title menu), --walk map (the road to
# the endless mode's town map, 3,000 frames), --walk road (the whole road,
# ten minutes), or any walk frame_walk.sh knows, with --frames to change its
# length.
#
# Figures (Release, one core each, Mesa's software renderer, beside the
# build before pages were 512 x 512 at four bits a channel and let go when
# unused; load average 25 to 130 on 15 cores): peak resident at the title
# 191-195 MB headless and 201-209 MB windowed (before 748-757 MB), over the
# 3,000-frame map walk 207 MB headless and 220 MB windowed (before 973 MB),
# over the ten-minute road 215 MB headless (before about 1 GB); the first
# frame 259-364 ms headless (before 1,036-1,444 ms) and 497-785 ms windowed
# (before 1,748 ms). At the title's highest frame: pages on the device 15-21
# MB (34-48 pages), decode buffers 1-4 MB, the data file 13.3 MB, our heap
# 2.6 MB, the renderer, libraries and the rest 152-172 MB (of which 91-96 MB
# the libraries' code, the renderer's compiler the largest).
#
# With an animation's pages read ahead as it plays (Release, one core each,
# side by side with the build before; load average 14 to 74 on 15 cores):
# peak resident at the title 175-177 MB headless (before 171-177), 187 MB
# windowed (184), over the 3,000-frame map walk 193 MB headless (189) and
# 200 MB windowed (199); the highest pages on the device at the title
# 23.3-24.5 MB, 54-58 pages (21.5-21.6, 49-52: the page read ahead after a
# jump in an animation that is drawn at frames of its code's choosing); the
# first frame, where the load stayed under 20, 262-290 ms headless (250-292) and
# 596 ms windowed (497; one run each, the spread of runs is wider).
# Windowed, the start spent about 150 ms of one core in the renderer's
# compiler right after the window's context was made, at every start (no
# shader cache file was written or read for it), where the headless start
# spends 3 % of its time there: the present blits the swap chain builds
# ahead (without them the first frame itself took 80 ms longer, building
# them there). With the present drawn by a program of the device's own,
# which the renderer's shader cache keeps from the first start on, the
# compiler's share of a windowed start halves (31-38 % of its samples to
# 15-16 %), the process's CPU from its start to the end of a one-frame run
# is 310-350 ms (before 430-550, five runs each in turn), and the first
# frame ends 312-334 ms after the start in frame_walk.sh's windowed title
# walk (before 526-587 ms; load average 38 to 45, so the memory walk's
# own figure of it spreads over 452-865 ms in both builds).
#
# With the frames an object's code draws by number kept while its instances
# are in the room (benchmarks/frame_walk.sh; Release, one core each, side by
# side with the build before; load average 110 to 210 on 15 cores): peak
# resident at the title 175.5 MB headless (before 178.4) and 189.9-197.3 MB
# windowed (184.0-191.1), over the 3,000-frame map walk 196.6-198.0 MB
# headless (185.8-197.1) and 207.8 MB windowed (201.7); the most pages on
# the device at the title windowed 21.4-28.5 MB (19.0-23.6). The first frame
# 444-1,880 ms after the start in both builds at that load.
#
# Usage: benchmarks/memory_walk.sh BUILD [BUILD_BEFORE] [--walk title|map|road|school|screens|end] [--frames N] [--windowed] [--cores "3 4"] [--logs DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="" before="" walk=title frames="" windowed="" cores="3 4" logs=""
while [ $# -gt 0 ]; do
    case "$1" in
        --walk) walk="$2"; shift 2 ;;
        --frames) frames="$2"; shift 2 ;;
        --windowed) windowed=--windowed; shift ;;
        --cores) cores="$2"; shift 2 ;;
        --logs) logs="$2"; shift 2 ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) if [ -z "$build" ]; then build="$1"; else before="$1"; fi; shift ;;
    esac
done
[ -n "$build" ] || { echo "usage: $0 BUILD [BUILD_BEFORE] [--walk title|map|road|school|screens|end] [--frames N] [--windowed] [--cores LIST] [--logs DIR]" >&2; exit 2; }
goal=250
case "$walk" in
    title) frames="${frames:-300}"; goal=200; fw=title ;;
    map) frames="${frames:-3000}"; fw=road ;;
    road|school|screens|end) frames="${frames:-18000}"; fw="$walk" ;;
    *) echo "unknown walk $walk" >&2; exit 2 ;;
esac
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Polls the program run from `dir` until the walk ends: its high-water mark
# and its start time in clock ticks since boot, the last seen.
watch() {  # dir, name
    local exe pid="" hwm=0 start=0
    exe="$(realpath "$1/keldraven")"
    while [ ! -e "$work/$2.done" ]; do
        if [ -z "$pid" ]; then
            for p in /proc/[0-9]*; do
                [ "$(readlink "$p/exe" 2>/dev/null)" = "$exe" ] || continue
                pid="${p#/proc/}"
                start="$(awk '{ sub(/.*\) /, ""); print $20 }' "$p/stat" 2>/dev/null || echo 0)"
                break
            done
        fi
        if [ -n "$pid" ]; then
            h="$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)"
            if [ -n "$h" ] && [ "$h" -gt "$hwm" ]; then hwm="$h"; fi
        fi
        sleep 0.1
    done
    echo "$hwm $start" > "$work/$2.watch"
}

run() {  # dir, core, name
    mkdir -p "$work/$3"
    watch "$1" "$3" &
    local watcher=$!
    KV_MEMORY_LOG="$work/$3/memory.log" "$here/frame_walk.sh" "$1" --walk "$fw" --frames "$frames" --cores "$2" \
        $windowed --logs "$work/$3" > "$work/$3/frame_walk.txt" 2>&1 || true
    touch "$work/$3.done"
    wait "$watcher"
}

set -- $cores
run "$build" "$1" build &
if [ -n "$before" ]; then run "$before" "${2:-$1}" before & fi
wait
if [ -n "$logs" ]; then mkdir -p "$logs" && cp -r "$work"/build "$work"/*.watch "$logs"/ && { [ -z "$before" ] || cp -r "$work"/before "$logs"/; }; fi

ticks="$(getconf CLK_TCK)"
report() {  # name, dir
    local name="$1" hwm start first
    read -r hwm start < "$work/$name.watch"
    # Column 7 of the frame log: the monotonic clock at the frame's end (µs).
    first="$(awk -v start="$start" -v tck="$ticks" 'NR == 1 { printf "%.0f", ($7 - start * 1000000.0 / tck) / 1000.0 }' "$work/$name/build.log" 2>/dev/null || echo "?")"
    local m="$work/$name/memory.log" peak
    # The program's own reading of its high-water mark at its end, where it
    # keeps the log (a watcher of two runs of one program may find either).
    peak="$(awk '$1 == "peak_resident_mb" { print $2 }' "$m" 2>/dev/null || true)"
    [ -n "$peak" ] || peak="$(echo "$hwm / 1024" | bc -l)"
    local own
    own="$(awk '$1 == "first_frame_ms" { print $2 }' "$m" 2>/dev/null || true)"
    [ -z "$own" ] || first="$own"
    printf '%s %s: %s walk, %s frames%s\n' "$name" "$2" "$walk" "$frames" "${windowed:+, windowed}"
    printf '  peak resident %.1f MB (goal %d MB)\n' "$peak" "$goal"
    printf '  first frame %s ms after the process started (goal 400 ms)\n' "$first"
    if [ -s "$m" ]; then
        awk '
            { v[$1] = $2 }
            END {
                printf "  at the highest frame (%d): resident %.1f MB (anonymous %.1f, files %.1f)\n", v["highest_frame"], v["resident_mb"], v["anonymous_mb"], v["file_backed_mb"]
                printf "    %-44s %8.1f MB (%d pages)\n", "texture pages of the data file on the device", v["data_file_pages_mb"], v["data_file_pages_on_device"]
                printf "      %-42s %8.1f MB\n", "of them kept for the frames code draws", v["kept_pages_mb"]
                printf "    %-44s %8.1f MB (%d pages)\n", "other textures (fonts, surfaces, run time)", v["other_pages_mb"], v["other_pages_on_device"]
                printf "    %-44s %8.1f MB\n", "decode buffers (pages waiting for upload)", v["decode_buffers_mb"]
                printf "    %-44s %8.1f MB\n", "data file in memory", v["data_file_mb"]
                printf "    %-44s %8.1f MB\n", "heap (our blocks besides)", v["heap_mb"]
                printf "    %-44s %8.1f MB\n", "renderer, libraries and the rest", v["renderer_and_rest_mb"]
                printf "  highest over the run: pages on the device %.1f MB (%d pages), decode buffers %.1f MB, heap %.1f MB, pages kept for the frames code draws %.1f MB; pages let go %d\n", v["most_pages_mb"], v["most_pages_on_device"], v["most_decode_buffers_mb"], v["most_heap_mb"], v["most_kept_pages_mb"], v["pages_let_go"]
            }' "$m"
    else
        echo "  (no breakdown: the build keeps no memory log)"
    fi
}
report build "$build"
[ -z "$before" ] || report before "$before"
