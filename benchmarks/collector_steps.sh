#!/usr/bin/env bash
# The collector's per-frame steps (gc_bench's BM_FrameStep100kLive), each way
# in a process of its own: the collector thread off, on, and on as if it had
# a second core ("on*", KV_GC_BENCH_CORES=2: the thread frees the sweeps'
# objects as it did before it needed a core of its own), 1,000 and 10,000
# structs replaced a frame, the six ways taking turns in an order that
# rotates from run to run, so that other work on the machine weighs on all
# alike. Pinned to one core (the thread's goal is a step's wall time with the
# thread on and one core: there its work and the hand-overs fall inside the
# step). Prints every run's figures with the load average beside it, then
# each way's medians.
#
# Figures (microseconds; the longest step of a run unless said otherwise):
#   wall      the step's wall time as the clock saw it
#   own       its own wall time: the main thread's CPU time and the
#             collector thread's in the step (what the step takes of a
#             core of its own; goals_met checks it)
#   others    what other processes took of the core in a step at most (the
#             floor under wall that no collector lowers)
#   cpu       the main thread's CPU time
#   thread    the collector thread's CPU time in a step at most
#   heap      the peak of registered objects over the live set
#   freed     objects freed a step, and of them by the thread
#
# Usage: benchmarks/collector_steps.sh [build dir] [--cpu N] [--runs N]
#   build dir  where kv_benchmarks was built (default: build; a Release build)
#   --cpu N    the core to run on (default 1)
#   --runs N   runs of each way (default 3)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build"
cpu=1
runs=3
while [ $# -gt 0 ]; do
    case "$1" in
        --cpu) cpu="${2:?--cpu needs a core number}"; shift 2 ;;
        --runs) runs="${2:?--runs needs a value}"; shift 2 ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) build="$1"; shift ;;
    esac
done
case "$cpu" in ''|*[!0-9]*) echo "--cpu wants a core number, not \"$cpu\"" >&2; exit 2 ;; esac
case "$runs" in ''|*[!0-9]*|0) echo "--runs wants a whole number of 1 or more, not \"$runs\"" >&2; exit 2 ;; esac
bench="$build/benchmarks/kv_benchmarks"
[ -x "$bench" ] || { echo "$bench is missing: build with -DKV_BUILD_BENCHMARKS=ON" >&2; exit 1; }
command -v python3 >/dev/null || { echo "python3 reads the benchmark's figures" >&2; exit 1; }

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
ways=("0 10000 0" "1 10000 0" "1 10000 2" "0 1000 0" "1 1000 0" "1 1000 2")
for ((i = 0; i < runs; ++i)); do
    for ((k = 0; k < ${#ways[@]}; ++k)); do
        read -r thread replaced cores <<<"${ways[(k + i) % ${#ways[@]}]}"
        load="$(cut -d' ' -f1-3 /proc/loadavg)"
        file="$out/t$thread-r$replaced-c$cores-$i.json"
        KV_GC_BENCH_CORES="$cores" taskset -c "$cpu" "$bench" --benchmark_filter="^BM_FrameStep100kLive/thread:$thread/replaced:$replaced/" \
            --benchmark_format=json >"$file" 2>/dev/null
        python3 - "$file" "$load" "$cores" <<'PY'
import json, sys
b = json.load(open(sys.argv[1]))["benchmarks"][0]
print("thread %s, %5d replaced (load %s): wall %6.0f  own %5.0f  others %6.0f  cpu %5.0f  thread %5.0f  "
      "heap %.2f  freed %.0f (thread %.0f)  cores %d  goals_met %d" % (
          ("on*" if sys.argv[3] == "2" else "on ") if "thread:1" in b["name"] else "off",
          10000 if "replaced:10000" in b["name"] else 1000, sys.argv[2], b["wall_max_us"], b["wall_own_max_us"], b["others_max_us"], b["cpu_max_us"],
          b["thread_max_us"], b["peak_heap_per_live"], b["freed_per_step"], b["freed_by_thread_per_step"],
          b["cores"], b["goals_met"]))
PY
    done
done
python3 - "$out" <<'PY'
import glob, json, os, statistics, sys
print("\nmedians of the runs (microseconds):")
for thread, cores in ((0, 0), (1, 0), (1, 2)):
    for replaced in (10000, 1000):
        runs = [json.load(open(f))["benchmarks"][0]
                for f in glob.glob(os.path.join(sys.argv[1], "t%d-r%d-c%d-*.json" % (thread, replaced, cores)))]
        m = lambda k: statistics.median(r[k] for r in runs)
        print("thread %s, %5d replaced: wall %6.0f  own %5.0f (goal %d)  others %6.0f  cpu %5.0f  thread %5.0f  "
              "heap %.2f (goal %.1f)  goals met in %d of %d runs" % (
                  ("on*" if cores else "on ") if thread else "off", replaced, m("wall_max_us"), m("wall_own_max_us"), runs[0]["goal_wall_max_us"],
                  m("others_max_us"), m("cpu_max_us"), m("thread_max_us"), m("peak_heap_per_live"),
                  runs[0]["goal_heap_per_live"], sum(int(r["goals_met"]) for r in runs), len(runs)))
PY
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
