#!/usr/bin/env bash
# Sprite drawing beside LÖVE on the same path: a window of 800 x 600 on the
# software renderer (Mesa's llvmpipe), no vertical-blank wait, 10,000 16 x 16
# sprites of one texture per frame, the screen cleared each frame. Runs our
# side (kv_sprite_window) and, when the `love` program is installed, the same
# scene as a tiny LÖVE game written to a temporary folder; prints both rates
# and their ratio. The runtime aims at 1.5 times LÖVE's rate or more. The
# sides take turns, so that other work on the machine weighs on both alike;
# the script prints every run, each side's best and median, and the ratios of
# both.
#
# Reached (Release build, --runs 5, 5 s a run, LÖVE 11.4, llvmpipe of Mesa 22
# with LLVM 15, on an 8-core machine shared with other builds; the load is
# the one-minute average while the runs went):
#   ratio 1.97  (230,670 against 117,222 sprites/s)  load 23 to 27
#   ratio 2.25  (229,692 against 101,862 sprites/s)  load 22 to 27
#   ratio 2.06  (159,436 against  77,405 sprites/s)  load 30 to 39
# In the last two series every single run of ours outran every run of
# LÖVE's (the first printed only the best). Before the allocator kept the
# software renderer's per-frame memory and batches grew to the reach of
# 16-bit indices, the same measure gave 1.02 (148,980 against 145,890) at
# load 16 to 17. On the 15-core build machine with every core busy, pinned
# to two cores (taskset -c 9,10), --runs 5 --seconds 4, the built-in
# programs compiled per alpha test and fog, LÖVE 11.4 from Debian:
#   ratio 1.34  (217,063 against 162,324 sprites/s)
# Later, pinned to two cores (taskset -c 13,14), --runs 5 --seconds 4, load
# 56 to 89 (every core busy several times over):
#   ratio 1.17  (116,876 against 99,711 sprites/s)
# The medians of 5 runs, pinned the same way, load 70 to 95, before and after
# opaque batches drew with blending off and white ones through programs that
# take the texel as it is (one run each, back to back):
#   before  ratio 1.28  (198,907 against 154,836 sprites/s)
#   after   ratio 1.59  (243,123 against 153,172 sprites/s)
# Our process's CPU time per frame went from 52 ms to 38 ms; of what is left,
# about 12 ms is per sprite whatever its size (vertices, set-up, binning).
#
# Usage: benchmarks/sprites_vs_love.sh [build dir] [--seconds S] [--runs N] [--install-love]
#   build dir       where kv_sprite_window was built (default: build)
#   --seconds S     how long each run draws after its warm-up (default 5)
#   --runs N        runs of each side (default 3)
#   --install-love  install the Debian package `love` first when it is missing
#                   (needs root; the build and the tests never need it)
# Without a display the script starts its own Xvfb through xvfb-run.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build"
seconds=5
runs=3
install=0
while [ $# -gt 0 ]; do
    case "$1" in
        --seconds) seconds="${2:?--seconds needs a value}"; shift 2 ;;
        --runs) runs="${2:?--runs needs a value}"; shift 2 ;;
        --install-love) install=1; shift ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) build="$1"; shift ;;
    esac
done
case "$seconds" in
    ''|*[!0-9.]*|*.*.*|.) echo "--seconds wants a positive number, not \"$seconds\"" >&2; exit 2 ;;
esac
case "$runs" in
    ''|*[!0-9]*|0) echo "--runs wants a whole number of 1 or more, not \"$runs\"" >&2; exit 2 ;;
esac

if [ -z "${DISPLAY:-}" ] && [ -z "${KV_SPRITES_UNDER_XVFB:-}" ]; then
    command -v xvfb-run >/dev/null || { echo "no display and no xvfb-run" >&2; exit 1; }
    export KV_SPRITES_UNDER_XVFB=1
    args=("$build" --seconds "$seconds" --runs "$runs")
    [ "$install" = 1 ] && args+=(--install-love)
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "${args[@]}"
fi

ours="$build/benchmarks/kv_sprite_window"
[ -x "$ours" ] || { echo "$ours is missing: build with -DKV_BUILD_BENCHMARKS=ON" >&2; exit 1; }

# The software renderer, and no wait for vertical blanks on either side.
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe vblank_mode=0

# The rate a run printed ("sprites/s: N"), 0 when it printed none.
rate_of() { printf '%s\n' "$1" | awk '/^sprites\/s:/ {r = $2} END {print r + 0}'; }
# The larger of two rates.
best() { awk -v a="$1" -v b="$2" 'BEGIN {print (a > b ? a : b)}'; }
# The median of the rates given (the mean of the middle two for an even count).
median() { printf '%s\n' "$@" | sort -g | awk '{r[NR] = $1} END {print (NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2)}'; }

run_ours() {
    local out
    out="$("$ours" --sprites 10000 --seconds "$seconds" --width 800 --height 600)"
    echo "$out" >&2
    rate_of "$out"
}

if ! command -v love >/dev/null && [ "$install" = 1 ]; then
    if [ "$(id -u)" = 0 ]; then
        apt-get install -y love >/dev/null
    else
        echo "installing love needs root" >&2
    fi
fi
if ! command -v love >/dev/null; then
    echo "== KELDRAVEN" >&2
    echo "sprites/s: KELDRAVEN $(run_ours)"
    echo "love is not installed: the comparison is skipped (rerun with --install-love as root)"
    exit 0
fi

game="$(mktemp -d)"
trap 'rm -rf "$game"' EXIT
cat >"$game/conf.lua" <<'LUA'
function love.conf(t)
    t.window.title = "sprites"
    t.window.width = 800
    t.window.height = 600
    t.window.vsync = 0
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
end
LUA
cat >"$game/main.lua" <<LUA
local sprites, seconds = 10000, $seconds
local width, height = 800, 600
local image
local warm, frames, start = 30, 0, nil

function love.load()
    love.graphics.setDefaultFilter("nearest", "nearest")
    local data = love.image.newImageData(16, 16)
    data:mapPixel(function(x, y)
        local i = y * 16 + x
        local v = (i * 2654435761) % 4294967296
        return (v % 256) / 255, (math.floor(v / 256) % 256) / 255, (math.floor(v / 65536) % 256) / 255, 1
    end)
    image = love.graphics.newImage(data)
end

function love.draw()
    for i = 0, sprites - 1 do
        love.graphics.draw(image, (i * 37) % (width - 16), (i * 101) % (height - 16))
    end
end

function love.update()
    if warm > 0 then
        warm = warm - 1
        if warm == 0 then start = love.timer.getTime() end
        return
    end
    frames = frames + 1
    local elapsed = love.timer.getTime() - start
    if elapsed >= seconds then
        print(string.format("renderer: %s", select(4, love.graphics.getRendererInfo())))
        print(string.format("frames/s: %.2f", frames / elapsed))
        print(string.format("sprites/s: %.0f", frames * sprites / elapsed))
        io.stdout:flush()
        love.event.quit()
    end
end
LUA

run_love() {
    local out
    out="$(love "$game" 2>&1)"
    echo "$out" >&2
    rate_of "$out"
}

echo "LÖVE: $(love --version 2>/dev/null | head -1)"
our_rate=0
love_rate=0
our_rates=()
love_rates=()
for ((i = 1; i <= runs; ++i)); do
    echo "== run $i of $runs: KELDRAVEN" >&2
    r="$(run_ours)"
    our_rates+=("$r")
    our_rate="$(best "$our_rate" "$r")"
    echo "== run $i of $runs: LÖVE" >&2
    r="$(run_love)"
    love_rates+=("$r")
    love_rate="$(best "$love_rate" "$r")"
done
if [ "$our_rate" = 0 ] || [ "$love_rate" = 0 ]; then
    echo "a side printed no rate" >&2
    exit 1
fi
our_median="$(median "${our_rates[@]}")"
love_median="$(median "${love_rates[@]}")"
echo "runs sprites/s: KELDRAVEN ${our_rates[*]}; LÖVE ${love_rates[*]}"
echo "best sprites/s: KELDRAVEN $our_rate, LÖVE $love_rate"
echo "median sprites/s: KELDRAVEN $our_median, LÖVE $love_median"
awk -v a="$our_rate" -v b="$love_rate" 'BEGIN { printf "ratio of the best (KELDRAVEN / LÖVE): %.2f (goal 1.50)\n", a / b }'
awk -v a="$our_median" -v b="$love_median" 'BEGIN { printf "ratio of the medians (KELDRAVEN / LÖVE): %.2f (goal 1.50)\n", a / b }'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
