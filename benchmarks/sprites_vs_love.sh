#!/usr/bin/env bash
# Sprite drawing beside LÖVE on the same path: a window of 800 x 600 on the
# software renderer (Mesa's llvmpipe), no vertical-blank wait, 10,000 16 x 16
# sprites of one texture per frame, the screen cleared each frame. Runs our
# side (kv_sprite_window) and, when the `love` program is installed, the same
# scene as a tiny LÖVE game written to a temporary folder.
#
# Both sides draw the same scene: the same texture, colours and positions,
# drawn once with opaque texels and once with transparent ones (outside a
# disc alpha 0, on its rim 128: blending does real work), each frame
# presented at once. With opaque texels ours (and the floor) draw without
# blending while the other side blends, so those rows compare unlike work and
# their labels say so; with transparent texels every side blends. LÖVE's own
# loop sleeps 1 ms a frame; the game here runs that loop without the sleep.
# A third side, kv_sprite_floor, draws the scene by the least OpenGL program
# that draws it (one buffer, one draw, a shader that only samples): the
# floor under both. Each way (side and texels) runs in a
# process of its own, the six taking turns in an order that rotates from run to run, so
# that other work on the machine weighs on all alike. Every run prints what
# it drew (draws a frame, blending, frames) and its process CPU time a
# frame; the script prints each way's runs and medians, the ratios of the
# medians, and the load average beside every run. The goal: 2 times LÖVE's
# rate or more with transparent texels.
#
# Measured (Release, LÖVE 11.4, llvmpipe of Mesa 22.3 with LLVM 15, --cpu 13
# --runs 3 --seconds 4 on the 15-core build machine, load 29 to 70; medians of
# the rates, then of the process CPU time a frame):
#                KELDRAVEN      LÖVE           floor          ratio  floor's
#   opaque (*)   499,690 /s     372,456 /s     520,185 /s     1.34   1.40
#                19.75 ms       26.53 ms       18.95 ms       1.34   1.40
#   transparent  389,409 /s     339,634 /s     421,252 /s     1.15   1.24
#                25.38 ms       29.10 ms       23.45 ms       1.15   1.24
#   (*) ours and the floor unblended, the other side blended.
# The goal of 2 with transparent texels stands beyond the floor: the least
# program that draws these quads through the software renderer reaches 1.24
# times LÖVE's rate, and ours is within 8 % of it. Nearly all of every
# side's time is the renderer's own (a profile of ours: 51 % its compiled
# shading code, 40 % its library, under 1 % ours); with blending the sides
# rasterise, shade and blend the same pixels and differ by LÖVE's own cost a
# sprite. Its linear rasteriser (the fast path for such 2-D scenes) takes
# none of these draws: LP_PERF=no_rast_linear changes neither our time nor
# the floor's. At
# load 200 to 270 the rates swung tenfold between runs while the CPU times
# held (transparent 30.0 against 32.6 ms, 1.09).
#
# Usage: benchmarks/sprites_vs_love.sh [build dir] [--seconds S] [--runs N] [--cpu N] [--install-love]
#   build dir       where kv_sprite_window was built (default: build)
#   --seconds S     how long each run draws after its warm-up (default 5)
#   --runs N        runs of each way (default 3)
#   --cpu N         pin every run to core N (taskset -c N; the X server is
#                   not pinned)
#   --install-love  install the Debian package `love` first when it is missing
#                   (needs root; the build and the tests never need it)
# Without a display the script starts its own Xvfb through xvfb-run.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build"
seconds=5
runs=3
install=0
cpu=""
while [ $# -gt 0 ]; do
    case "$1" in
        --seconds) seconds="${2:?--seconds needs a value}"; shift 2 ;;
        --runs) runs="${2:?--runs needs a value}"; shift 2 ;;
        --cpu) cpu="${2:?--cpu needs a core number}"; shift 2 ;;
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
case "$cpu" in
    *[!0-9]*) echo "--cpu wants a core number, not \"$cpu\"" >&2; exit 2 ;;
esac

if [ -z "${DISPLAY:-}" ] && [ -z "${KV_SPRITES_UNDER_XVFB:-}" ]; then
    command -v xvfb-run >/dev/null || { echo "no display and no xvfb-run" >&2; exit 1; }
    export KV_SPRITES_UNDER_XVFB=1
    args=("$build" --seconds "$seconds" --runs "$runs")
    [ -n "$cpu" ] && args+=(--cpu "$cpu")
    [ "$install" = 1 ] && args+=(--install-love)
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "${args[@]}"
fi

ours="$build/benchmarks/kv_sprite_window"
floor="$build/benchmarks/kv_sprite_floor"
for program in "$ours" "$floor"; do
    [ -x "$program" ] || { echo "$program is missing: build with -DKV_BUILD_BENCHMARKS=ON" >&2; exit 1; }
done

# The software renderer, and no wait for vertical blanks on either side.
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe vblank_mode=0

pin=()
[ -n "$cpu" ] && pin=(taskset -c "$cpu")

# A figure a run printed ("NAME: N ..."), 0 when it printed none.
figure_of() { printf '%s\n' "$2" | awk -v k="$1:" '$0 ~ "^" k {n = split(k, w, " "); r = $(n + 1)} END {print r + 0}'; }
# The median of the figures given (the mean of the middle two for an even count).
median() { printf '%s\n' "$@" | sort -g | awk '{r[NR] = $1} END {print (NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2)}'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

run_ours() {  # texels
    "${pin[@]}" "$ours" --sprites 10000 --seconds "$seconds" --width 800 --height 600 --texels "$1"
}
run_floor() {  # texels
    "${pin[@]}" "$floor" --sprites 10000 --seconds "$seconds" --texels "$1"
}

if ! command -v love >/dev/null && [ "$install" = 1 ]; then
    if [ "$(id -u)" = 0 ]; then
        apt-get install -y love >/dev/null
    else
        echo "installing love needs root" >&2
    fi
fi
if ! command -v love >/dev/null; then
    for texels in opaque transparent; do
        echo "== KELDRAVEN, $texels texels (load $(load))"
        run_ours "$texels"
        echo "== the floor, $texels texels (load $(load))"
        run_floor "$texels"
    done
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
local image, transparent
local warm, frames, start, cpuStart, draws = 30, 0, nil, nil, 0

-- The alpha of texel (x, y), as kv_sprite_window makes it.
local function alpha(x, y)
    if not transparent then return 1 end
    local dx, dy = x + 0.5 - 8, y + 0.5 - 8
    local d2 = dx * dx + dy * dy
    if d2 > 7 * 7 then return 0 elseif d2 > 5.5 * 5.5 then return 128 / 255 else return 1 end
end

function love.load(args)
    transparent = args[1] == "transparent"
    love.graphics.setDefaultFilter("nearest", "nearest")
    local data = love.image.newImageData(16, 16)
    data:mapPixel(function(x, y)
        local i = y * 16 + x
        local v = (i * 2654435761) % 4294967296
        return (v % 256) / 255, (math.floor(v / 256) % 256) / 255, (math.floor(v / 65536) % 256) / 255, alpha(x, y)
    end)
    image = love.graphics.newImage(data)
end

function love.draw()
    for i = 0, sprites - 1 do
        love.graphics.draw(image, (i * 37) % (width - 16), (i * 101) % (height - 16))
    end
    if start then draws = draws + love.graphics.getStats().drawcalls end
end

function love.update()
    if warm > 0 then
        warm = warm - 1
        if warm == 0 then start, cpuStart = love.timer.getTime(), os.clock() end
        return
    end
    frames = frames + 1
    local elapsed = love.timer.getTime() - start
    if elapsed >= seconds then
        local cpu = os.clock() - cpuStart
        print(string.format("renderer: %s", select(4, love.graphics.getRendererInfo())))
        print(string.format("scene: %d sprites of a 16 x 16 texture with %s texels a frame, %d x %d, cleared each frame, "
                            .. "no vertical-blank wait, no sleep", sprites, transparent and "transparent" or "opaque",
                            width, height))
        print(string.format("draws/frame: %.1f (blend mode %s)", draws / frames, love.graphics.getBlendMode()))
        print(string.format("frames: %d in %.2f s", frames, elapsed))
        print(string.format("frames/s: %.2f", frames / elapsed))
        print(string.format("cpu ms/frame: %.2f", 1000 * cpu / frames))
        print(string.format("sprites/s: %.0f", frames * sprites / elapsed))
        io.stdout:flush()
        love.event.quit()
    end
end

-- LÖVE 11's own loop, without its love.timer.sleep(0.001) after each
-- present: the frame goes on at once, as ours does.
function love.run()
    if love.load then love.load(love.arg.parseGameArguments(arg), arg) end
    if love.timer then love.timer.step() end
    local dt = 0
    return function()
        if love.event then
            love.event.pump()
            for name, a, b, c, d, e, f in love.event.poll() do
                if name == "quit" then
                    if not love.quit or not love.quit() then return a or 0 end
                end
                love.handlers[name](a, b, c, d, e, f)
            end
        end
        if love.timer then dt = love.timer.step() end
        if love.update then love.update(dt) end
        if love.graphics and love.graphics.isActive() then
            love.graphics.origin()
            love.graphics.clear(love.graphics.getBackgroundColor())
            if love.draw then love.draw() end
            love.graphics.present()
        end
    end
end
LUA

run_love() {  # texels
    "${pin[@]}" love "$game" "$1" 2>&1
}

echo "LÖVE: $(love --version 2>/dev/null | head -1)"
echo "cores: ${cpu:-any} (the X server unpinned)"
ways=(ours:opaque love:opaque floor:opaque ours:transparent love:transparent floor:transparent)
declare -A rates cpus
for ((i = 0; i < runs; ++i)); do
    for ((k = 0; k < ${#ways[@]}; ++k)); do
        way="${ways[(k + i) % ${#ways[@]}]}"
        side="${way%%:*}" texels="${way#*:}"
        echo "== run $((i + 1)) of $runs: $side, $texels texels (load $(load))"
        out="$(run_"$side" "$texels")"
        printf '%s\n' "$out"
        r="$(figure_of "sprites/s" "$out")"
        [ "$r" = 0 ] && { echo "the run printed no rate" >&2; exit 1; }
        rates[$way]="${rates[$way]:-} $r"
        cpus[$way]="${cpus[$way]:-} $(figure_of "cpu ms/frame" "$out")"
    done
done
echo
for texels in opaque transparent; do
    # With opaque texels our side and the floor draw without blending (the
    # batch leaves it off for texels that are all opaque) while the other
    # side blends every draw: the rows say so, as they are no like-for-like
    # comparison. With transparent texels every side blends.
    label="$texels texels"
    [ "$texels" = opaque ] && label="opaque texels (ours and the floor unblended, the other side blended)"
    # shellcheck disable=SC2086
    a="$(median ${rates[ours:$texels]})" b="$(median ${rates[love:$texels]})" f="$(median ${rates[floor:$texels]})"
    # shellcheck disable=SC2086
    ca="$(median ${cpus[ours:$texels]})" cb="$(median ${cpus[love:$texels]})" cf="$(median ${cpus[floor:$texels]})"
    echo "$label, sprites/s: KELDRAVEN${rates[ours:$texels]}; LÖVE${rates[love:$texels]}; floor${rates[floor:$texels]}"
    echo "$label, cpu ms/frame: KELDRAVEN${cpus[ours:$texels]}; LÖVE${cpus[love:$texels]}; floor${cpus[floor:$texels]}"
    awk -v a="$a" -v b="$b" -v f="$f" -v t="$label" -v goal="$([ "$texels" = transparent ] && echo 2.00 || echo -)" \
        'BEGIN { printf "%s, rate medians: KELDRAVEN %.0f, LÖVE %.0f, floor %.0f sprites/s; ratio %.2f (goal %s), the floor'"'"'s %.2f\n", t, a, b, f, a / b, goal, f / b }'
    awk -v a="$ca" -v b="$cb" -v f="$cf" -v t="$label" \
        'BEGIN { printf "%s, cpu medians: KELDRAVEN %.2f, LÖVE %.2f, floor %.2f ms a frame; ratio %.2f, the floor'"'"'s %.2f\n", t, a, b, f, b / a, b / f }'
done
# goals_met: 1 when, with transparent texels, our rate and our CPU time a
# frame are both at least 2 times LÖVE's (the rates alone swing with the load).
# The verdict is worked out before the printf: mawk, Debian's awk, reads a
# '>' among printf's arguments as a redirection of its output.
# shellcheck disable=SC2086
awk -v a="$(median ${rates[ours:transparent]})" -v b="$(median ${rates[love:transparent]})" \
    -v ca="$(median ${cpus[ours:transparent]})" -v cb="$(median ${cpus[love:transparent]})" \
    'BEGIN { met = (a / b >= 2 && cb / ca >= 2) ? 1 : 0
             printf "goals_met: %d (transparent texels: rate ratio %.2f, cpu ratio %.2f, goal 2.00 each)\n", met, a / b, cb / ca }'
echo "load average: $(load)"
