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
# the endless mode's town map, 3,000 frames), --walk fight (the ordinary run
# to the town and a fight there, 1,550 frames), --walk road (the whole road,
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
# With one copy of the shown picture kept (the mapped picture made a band
# at a time as it goes up), the audio data's pages of the mapped data file
# let go once the sounds are ready and an Ogg sound's when its decoder is
# done, an Ogg channel's blocks made at its first decode, and the clear of a
# depth buffer whose storage waits waiting with it (Release, one core each,
# side by side with the build before; load average 11 to 32 on 15 cores):
# peak resident at the default full screen's title 191.5-194.1 MB (before
# 206.0-208.0: the shown picture 3.3 MB, the audio data 1.9 MB, the
# surface's depth buffer 8.6 MB), over its 3,000-frame map walk 226.0-232.4
# MB (247.8-248.4), the window's title 166.4-168.3 MB (168.9-172.2).
#
# The screen: --screen window is the 668 x 356 window at scale 1 that the
# figures above were taken in; --screen full the game as a new player's
# opens, full screen at scale 2 (the settings' defaults), on the headless
# run's 1920 x 1080 monitor, where the application surface is 1920 x 1080
# (benchmarks/frame_walk.sh's --screen full places the walk's clicks there);
# --screen both (the default) runs the window and then the full screen, one
# report each. The title walk stays on the title menu for its 300 frames
# (frame_walk.sh's menu walk). After the totals each report gives the
# resident size by screen, its highest, mean and median over the frames of
# each room the walk shows, and the game room's screens (room 4: the god
# card, the town, the map, the fight) apart, each past its first two frames.
#
# Figures (Release, headless, one core each, side by side with the build
# before; load average 40 to 185 on 15 cores), peak resident, the build
# before in brackets: at the title menu 187.7-190.9 MB at the default full
# screen (238.4-240.0) and 174.1 MB in the window (192.0-194.5); over the
# 3,000-frame map walk 214.2 MB full screen (257.4-259.6) and 196.2 MB in
# the window (214.7); over the fight walk 206.0 MB full screen (254.1) and
# 187.5 MB in the window (210.1). Full screen, by screen (highest, median):
# the god card 196.5 and 193.1 MB, the town 203.2 and 193.3, the map 195.7
# and 188.7, the fight 206.0 and 196.9; the highest of the map walk falls
# between them (the hospital and the store).
#
# Where the bytes went at the default before (a census of the process's
# large blocks by their callers, with the pages of each in memory): six
# 1920 x 1080 textures of 8.1 MB each, all in memory (the software renderer
# fills a texture's storage as it makes it): the application surface and its
# depth buffer, the screen target and its depth buffer, the swap chain's
# buffer and the window's depth buffer. No draw of the game tests depth, and
# the present shows the screen target itself when it fills the window, so
# the three depth buffers and the chain's buffer now get their storage at
# their first use (-32.4 MB). The game data file, read whole into 20.4 MB of
# heap, is mapped instead, and its encoded texture pages (19.3 of its 21.4
# MB) leave memory after the load reads their headers and after each
# decode: 4.1 to 5.8 MB of it stays (the tables, texts and code the load
# reads, and what the system maps around the pages read). What is left of a
# full-screen title at its highest frame (frame 82 to 114, where the start-up
# screen's pages and the title menu's are on the device together): the
# renderer, its compiler and the libraries' code about 142 MB (85 MB of it
# the libraries' files mapped, 8 MB the compiler library's relocated data,
# about 23 MB the renderer's compiled shader variants), the data file's pages
# on the device 30-33 MB, the two full-screen colour buffers 16.2 MB (the
# application surface and the screen target). Windowed (--windowed), the
# chain's buffer is still made at the start, where its present blit is
# built from it.
#
# With a page decoded ahead and not drawn let go half a second after it
# went up rather than after the whole hold (Release, headless, one core
# each, side by side with the build before; load average 50 to 70 on 15
# cores): peak resident at the title at the default full screen 196.9-197.7
# MB (before 205.5-206.3), at its highest frame (88-89, before 82-83) the
# data file's pages on the device 24.8-24.9 MB, 52-53 pages (35.9 MB, 76),
# 10.3 MB of them kept for the frames code draws in both; over the 3,000-frame
# map walk 229.6 MB (231.8). At the title's frame 82 before, 12 MB of the
# pages had gone up ahead (the next rooms' guess: the god card's 7 pages; the
# title sprite's other frames: ten pages of 683 x 336) and no draw had used
# them, each held for 45 frames from its upload; the rest of the highest
# frame is the renderer, its libraries and the rest, 153-154 MB in both. The
# first frame 142-174 ms (138-202). The title's frames 70 to 82 take 47-56 ms
# of CPU in both builds, most of it in draw calls (one run of the new one
# 76 ms at that load).
#
# With the base-size drawing's wide texture (the rows of wavy pictures half
# a block off) only as tall as the band of base rows its patches took, let
# go after 120 views without them, and its patches shaded through the frame's
# state into the shown texture before the base picture goes there (no
# texture of their own), read back as one rectangle a piece (Release,
# headless, one core each, side by side with the build before; load average
# 5 to 30 on 15 cores): peak resident at the title at the default full
# screen 199.8-201.9 MB (before 204.0-207.5), anonymous at its highest frame
# 112.5-116.3 MB (119.0-119.2); the band at the title 328-338 of 540 rows
# (2.5-2.6 MB where the whole height took 4.1, and the second texture's 4.1
# MB gone). What is left of the base-size drawing at the title: the base and
# shown textures 2.0 MB each, the wide texture 2.6 MB, the shaded wide
# patches read back 1.8 MB. Frame times as before within the runs' spread
# (frame_walk.sh, anchor / build median CPU: the title menu 0.92-1.10 over
# three runs, 0.81 in one beside a test run; the fight 1.01 and its town
# 1.01); the pictures the same byte for byte (KV_SEED=1; the title walk's
# frames 100 to 690, the fight walk's 600 to 1500 but the log's clock stamps).
#
# With the picture the surface's draw shows shaded 32 base rows at a time
# into a strip of 960 x 64 (the base rows at its top, the wide patches of
# those rows below), read back and put up band by band, in place of the
# base-sized shown texture and the wide patches read back whole (Release,
# headless, one core each, side by side with the build before, five runs;
# load average 6 to 16 on 15 cores): peak resident at the title at the
# default full screen 197.4-198.5 MB (before 200.9-203.5), at its highest
# frame (81-85) anonymous 110.4-111.6 MB (114.0-115.3); the strip and its
# buffers take about 0.7 MB where the shown texture and the wide rows took
# 3.8. Frame times as before within the runs' spread (frame_walk.sh, anchor
# / build median CPU, full screen: the title walk's rooms 0.93, 1.07 and
# 1.02, the fight walk's 1.07, 1.11 and 1.02; the god card 14.8 ms against
# 13.6, the town 16.4 against 16.1, the fight 20.3 against 21.1); the
# pictures the same byte for byte (KV_SEED=1; the title walk's frames 100 to
# 690, the fight walk's 600 to 1500). Tried and left out: the wide texture
# only as wide as the columns its patches took (1,534-1,542 of 1,920 at the
# title, about 0.5 MB less): peak resident 197.2-198.1 MB against
# 194.5-198.0 without it in three runs side by side, no gain to measure.
#
# With a four-bit page's texels converted a band of rows at a time on
# their way up, the memory manager's new chunks carved as their cells are
# handed out, and a four-bit page decoded for its making packed into the
# first half of its own block (the rest given back) before its texture is
# made (Release, headless, one core each, side by side with the build
# before; load average 17 to 73 on 15 cores): peak resident at the default
# full screen's title 187.1-189.3 MB over five runs (before 198.8-202.4),
# its highest frame 185.3-187.3 MB (191.0-192.4); over the 3,000-frame map
# walk 213.1-221.1 MB (227.0-230.2); the window's title 161.1-163.3 MB
# (168.6-169.5). Where the title's peak was (the kernel's high-water mark
# read around each stage of a frame): the frame that first draws its 2048
# x 1152 page (frame 52) held the page decoded (9.4 MB), its four-bit texels
# converted whole for the upload (4.7 MB) and the texture (4.7 MB) at once,
# 14 MB over the frames either side; now 4.7 MB. The manager's chunks held
# 6.1 MB of cells no block had used, all in memory, the free list having
# been linked through every cell of a new chunk. Frame times as before within
# the runs' spread (frame_walk.sh's road walk, anchor / build median CPU by
# room: the window 1.03, 1.04, 1.01, the full screen 1.08, 0.97, 1.00; the
# fight walk at the full screen, three runs at load 60 to 70, 0.91 to 1.08
# either way); the pictures the same byte for byte (KV_SEED=1, the fight
# walk's frames 100 to 1200 at the full screen). What is left at the title's
# highest frame (heaptrack, the process stopped there): the renderer, its
# compiler and the libraries' code 88 MB of files; the renderer's texture
# storage about 50 MB, of it the data file's pages 21-25 MB and the
# application surface and the screen target 7.9 MB each (both 1920 x 1080:
# the game may read the surface after it is drawn onto the screen, so the
# two are not one); the programs the game's draws use about 24 MB. Tried
# and left out: the C library giving back its free
# pages (malloc_trim every 50 ms) or mapping every block over 128 KB of its
# own (no gain to measure, 0.5 MB at most).
#
# Usage: benchmarks/memory_walk.sh BUILD [BUILD_BEFORE] [--walk title|map|fight|road|school|screens|end|cards|mysteries|extras] [--screen window|full|both] [--frames N] [--windowed] [--cores "3 4"] [--logs DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="" before="" walk=title frames="" windowed="" cores="3 4" logs="" screen=both
while [ $# -gt 0 ]; do
    case "$1" in
        --walk) walk="$2"; shift 2 ;;
        --screen) screen="$2"; shift 2 ;;
        --frames) frames="$2"; shift 2 ;;
        --windowed) windowed=--windowed; shift ;;
        --cores) cores="$2"; shift 2 ;;
        --logs) logs="$2"; shift 2 ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) if [ -z "$build" ]; then build="$1"; else before="$1"; fi; shift ;;
    esac
done
[ -n "$build" ] || { echo "usage: $0 BUILD [BUILD_BEFORE] [--walk title|map|fight|road|school|screens|end|cards|mysteries|extras] [--screen window|full|both] [--frames N] [--windowed] [--cores LIST] [--logs DIR]" >&2; exit 2; }
goal=250
case "$walk" in
    title) frames="${frames:-300}"; goal=200; fw=menu ;;
    map) frames="${frames:-3000}"; fw=road ;;
    fight) frames="${frames:-1550}"; fw=fight ;;
    road|school|screens|end) frames="${frames:-18000}"; fw="$walk" ;;
    cards) frames="${frames:-1800}"; fw="$walk" ;;
    mysteries) frames="${frames:-3000}"; fw="$walk" ;;
    extras) frames="${frames:-1700}"; fw="$walk" ;;
    *) echo "unknown walk $walk" >&2; exit 2 ;;
esac
case "$screen" in
    window) screen_args=() ;;
    full)
        screen_args=(--screen full)
        grep -q -- '--screen' "$here/frame_walk.sh" ||
            { echo "frame_walk.sh places no walk on the full screen (it has no --screen)" >&2; exit 2; } ;;
    both)
        # The window, then the default full screen: each a whole run and report.
        for s in window full; do
            echo "== $s =="
            "$0" "$build" ${before:+"$before"} --walk "$walk" --frames "$frames" --cores "$cores" ${windowed:+--windowed} \
                ${logs:+--logs "$logs/$s"} --screen "$s"
        done
        exit 0 ;;
    *) echo "unknown screen $screen (window, full or both)" >&2; exit 2 ;;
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
        "${screen_args[@]}" $windowed --logs "$work/$3" > "$work/$3/frame_walk.txt" 2>&1 || true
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
    printf '%s %s: %s walk, %s frames, %s%s\n' "$name" "$2" "$walk" "$frames" \
        "$([ "$screen" = full ] && echo "the default full screen" || echo "the window at scale 1")" "${windowed:+, windowed}"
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
. "$(dirname "$0")/walk_screens.sh"
# The resident size by screen: each room's frames (the frame log's room
# column) and the game room's screens apart, past each one's first two frames.
by_screen() {  # name
    local m="$work/$1/memory.log" f="$work/$1/build.log"
    [ -s "$f" ] && grep -q '^frame ' "$m" 2>/dev/null || return 0
    awk -v room="$game_room" -v table="$(game_screens "$fw" "$frames")" '
        BEGIN {
            screens = split(table, rows, "\n")
            for (i = 1; i <= screens; ++i) { split(rows[i], c, " "); sname[i] = c[1]; from[i] = c[2] + 2; to[i] = c[3]; in_room[i] = c[4] != "" ? c[4] : room }
        }
        FNR == NR { rooms[$1] = $4; next }
        $1 == "frame" && ($2 in rooms) {
            r = rooms[$2]
            if (r != last) { seen = 0; last = r }
            if (++seen > 2) print "room_" r, $3
            for (i = 1; i <= screens; ++i) if (r == in_room[i] && $2 >= from[i] && $2 < to[i]) print i ":" sname[i], $3
        }' "$f" "$m" | sort -k1,1 -k2,2n | awk '
        function flush() {
            if (n == 0) return
            printf "    %-12s %7d %9.1f %9.1f %9.1f\n", key, n, v[n], sum / n, (n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2)
        }
        BEGIN { printf "  resident by screen (MB), past each one'"'"'s first two frames:\n    %-12s %7s %9s %9s %9s\n", "screen", "frames", "highest", "mean", "median" }
        $1 != key { flush(); key = $1; n = 0; sum = 0 }
        { v[++n] = $2; sum += $2 }
        END { flush() }' | sed 's/^\(    \)[0-9]*:/\1/'
}

report build "$build"
by_screen build
[ -z "$before" ] || { report before "$before"; by_screen before; }
