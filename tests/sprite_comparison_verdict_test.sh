#!/usr/bin/env bash
# The sprite comparison benchmark (the script given) to its end under each
# awk the machine has (mawk, Debian's default, first): the programs it runs
# are stand-ins that print a run's figures, so the test needs no display, no
# renderer and no other framework installed, and takes a fraction of a
# second. It checks the opaque summary rows and the verdict line
# ("goals_met: ...") for figures that meet the goals and for figures that do
# not, and that the script ends with 0.
set -euo pipefail
script="${1:?usage: sprite_comparison_verdict_test.sh SCRIPT}"
# The other side's program, by the name the script looks for.
other="$(sed -n 's/^if ! command -v \([[:alnum:]_.-]*\) .*/\1/p' "$script" | head -n 1)"
[ -n "$other" ] || { echo "the script names no other program to compare with" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build/benchmarks" "$work/bin"

# A stand-in side: the last argument is the texels kind; the figures come
# from the environment, by side and kind.
stand_in() {  # path, side
    cat >"$1" <<STANDIN
#!/bin/sh
for a; do last="\$a"; done
case "\$last" in
    --version) echo "stand-in 1.0"; exit 0 ;;
    opaque) rate="\$${2}_OPAQUE_RATE" cpu="\$${2}_OPAQUE_CPU" ;;
    *) rate="\$${2}_RATE" cpu="\$${2}_CPU" ;;
esac
printf 'draws/frame: 1.0\nframes: 100 in 1.00 s\ncpu ms/frame: %s\nsprites/s: %s\n' "\$cpu" "\$rate"
STANDIN
    chmod +x "$1"
}
stand_in "$work/build/benchmarks/kv_sprite_window" OURS
stand_in "$work/build/benchmarks/kv_sprite_floor" FLOOR
stand_in "$work/bin/$other" OTHER
export OURS_OPAQUE_RATE=500000 OURS_OPAQUE_CPU=20.00 FLOOR_OPAQUE_RATE=520000 FLOOR_OPAQUE_CPU=19.00
export OTHER_OPAQUE_RATE=250000 OTHER_OPAQUE_CPU=40.00 FLOOR_RATE=420000 FLOOR_CPU=23.00

awks=()
command -v mawk >/dev/null || { echo "mawk is missing (Debian's default awk)" >&2; exit 1; }
awks+=(mawk)
command -v gawk >/dev/null && awks+=(gawk)
failed=0
# A line of the output that matches the pattern (a glob: '*' stands for the
# other side's name, which these lines print).
check() {  # what, output, pattern
    local l
    while IFS= read -r l; do
        # shellcheck disable=SC2053
        [[ $l == $3 ]] && return 0
    done <<<"$2"
    {
        echo "FAIL ($1): no line \"$3\" in:"
        printf '%s\n' "$2"
    } >&2
    failed=1
}
for awk in "${awks[@]}"; do
    ln -sf "$(command -v "$awk")" "$work/bin/awk"
    for verdict in met missed; do
        if [ "$verdict" = met ]; then
            export OURS_RATE=400000 OURS_CPU=10.00 OTHER_RATE=150000 OTHER_CPU=25.00
            line="goals_met: 1 (transparent texels: rate ratio 2.67, cpu ratio 2.50, goal 2.00 each)"
        else
            export OURS_RATE=390000 OURS_CPU=25.00 OTHER_RATE=340000 OTHER_CPU=29.00
            line="goals_met: 0 (transparent texels: rate ratio 1.15, cpu ratio 1.16, goal 2.00 each)"
        fi
        status=0
        out="$(PATH="$work/bin:$PATH" DISPLAY=:stand-in "$script" "$work/build" --runs 1 --seconds 1 2>&1)" || status=$?
        if [ "$status" != 0 ]; then
            echo "FAIL ($awk, $verdict): the script ended with $status:" >&2
            printf '%s\n' "$out" >&2
            failed=1
            continue
        fi
        check "$awk, $verdict" "$out" "$line"
        check "$awk, $verdict" "$out" "opaque texels (ours and the floor unblended, the other side blended), rate medians: KELDRAVEN 500000, * 250000, floor 520000 sprites/s; ratio 2.00 (goal -), the floor's 2.08"
        check "$awk, $verdict" "$out" "opaque texels (ours and the floor unblended, the other side blended), cpu medians: KELDRAVEN 20.00, * 40.00, floor 19.00 ms a frame; ratio 2.00, the floor's 2.11"
    done
    echo "$awk: the verdict is printed and the script ends with 0"
done
exit "$failed"
