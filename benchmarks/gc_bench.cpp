// The collector's costs: making small structs, and collecting a heap of
// 100,000 live structs of which 10% are replaced (become garbage) per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <numeric>
#include <sched.h>
#include <sys/resource.h>
#include <random>
#include <string>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/GC.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Variable.h"
#include "runtime/values/WeakRef.h"
#include "runtime/core/MemoryManager.h"

namespace {

constexpr int kArrays = 100;
constexpr int kPerArray = 1000;  // 100,000 live structs
constexpr int kReplacedPerFrame = kArrays * kPerArray / 10;

int32_t g_IdX = -1, g_IdY = -1;

void RuntimeUp() {
    static bool up = false;
    if (up) return;
    up = true;
    MemoryManager_Start();
    Variable_InitNameTables(16, 256);
    Variable_AddGlobalName("root");
    GCObjectContainer_Create();
    Variable_CreateGlobalObject(Variable_GlobalCount());
    Variable_Global_Init();
    g_IdX = Variable_SlotIdForName("x");
    g_IdY = Variable_SlotIdForName("y");
    // The dispose handler's name exists, as in the game (its effects
    // manager makes it): the dispose pass looks at the objects that have
    // had the member, here none.
    Variable_SlotIdForName("@@Dispose@@");
}

// The thread runs in both modes, as in the program; with it off
// ("MultithreadGCOff") swept objects are freed on the main thread.
// KV_GC_BENCH_CORES=N has the collector count N cores whatever the
// affinity: with 2 on one core the thread frees as it did before it
// needed a core of its own (the comparison script's "before").
void CollectorMode(bool threaded) {
    if (const char* cores = std::getenv("KV_GC_BENCH_CORES")) GC_SetCores(std::atoi(cores));
    GC_WaitForThread();
    GC_SetMultithreaded(threaded);
    GC_StartThread();
    GC_SetTargetFrameTime(100);
    GC_Enable(true);
}

// A struct with two number members, written by variable id as compiled code does.
QVObjectBase* SmallStruct(double i) {
    QVObjectBase* s = Struct_New();
    RValue x = RValue_Real(i), y = RValue_Real(-i);
    Variable_SetOnObject(s, g_IdX, ARRAY_INDEX_WHOLE, &x);
    Variable_SetOnObject(s, g_IdY, ARRAY_INDEX_WHOLE, &y);
    return s;
}

RValue StructValue(QVObjectBase* o) {
    RValue v = RValue_Undefined();
    v.obj = o;
    v.kind = VALUE_OBJECT;
    return v;
}

// The global "root" holds a struct holding kArrays arrays of kPerArray structs.
struct LiveHeap {
    std::vector<RValue> arrays;  // views of the arrays (no counts held)
    std::mt19937 rng{42};

    void Build() {
        QVObjectBase* root = Struct_New();
        RValue rootValue = StructValue(root);
        Variable_SetGlobal(0, ARRAY_INDEX_WHOLE, &rootValue);
        for (int a = 0; a < kArrays; ++a) {
            RValue array = RValue_Undefined();
            RValue_SetNewArray(&array, kPerArray);
            char name[16];
            std::snprintf(name, sizeof name, "a%d", a);
            ObjectBase_SetMemberValue(root, name, &array);
            for (int i = 0; i < kPerArray; ++i) {
                RValue v = StructValue(SmallStruct(i));
                Array_StoreElement(&array, &v, nullptr, i);
            }
            RValue_Free(&array);
            arrays.push_back(array);
        }
    }

    // One frame of the game: count structs (10% by default) replaced by new ones.
    void Replace(int count = kReplacedPerFrame) {
        for (int k = 0; k < count; ++k) {
            RValue& array = arrays[rng() % kArrays];
            RValue v = StructValue(SmallStruct(k));
            Array_StoreElement(&array, &v, nullptr, (int32_t)(rng() % kPerArray));
        }
    }

    void Drop() {
        RValue none = RValue_Real(0);
        Variable_SetGlobal(0, ARRAY_INDEX_WHOLE, &none);
        arrays.clear();
        GC_Collect(4);
        GC_WaitForThread();
    }
};

void BM_SmallStructAllocation(benchmark::State& state) {
    RuntimeUp();
    CollectorMode(false);
    int64_t made = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SmallStruct((double)made));
        if (++made % 20000 == 0) {
            state.PauseTiming();
            GC_Collect(0);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(made);
    GC_Collect(4);
}
BENCHMARK(BM_SmallStructAllocation);

// The 2-D element write of compiled code, s.grid[i][j] = v, into a 16 by 16
// grid of a struct; every 64th write comes from another owner and copies the
// outer array (and, once shared, the row it writes), each filed by the
// barrier under what holds it.
void BM_GridElementWrite(benchmark::State& state) {
    RuntimeUp();
    CollectorMode(false);
    static const int32_t gridId = Variable_SlotIdForName("grid");
    QVObjectBase* s = Struct_New();
    GC_AddRoot(s);
    intptr_t saved = g_CurrentArrayOwner;
    g_CurrentArrayOwner = 1;
    int64_t n = 0;
    for (auto _ : state) {
        int32_t i = (int32_t)(n >> 4) & 15, j = (int32_t)n & 15;
        g_CurrentArrayOwner = (n & 63) == 63 ? 2 : 1;
        RValue v = RValue_Real((double)n);
        Variable_SetElementOnObject(s, gridId, i, j, &v);
        if (++n % 20000 == 0) {
            state.PauseTiming();
            GC_Collect(0);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(n);
    g_CurrentArrayOwner = saved;
    GC_RemoveRoot(s);
    GC_Collect(4);
}
BENCHMARK(BM_GridElementWrite);

// A whole collection (every generation) per frame: marks the 100,000 live
// structs and frees the 10,000 replaced ones.
void BM_FullCollection100kLive(benchmark::State& state) {
    RuntimeUp();
    bool threaded = state.range(0) != 0;
    CollectorMode(threaded);
    LiveHeap heap;
    heap.Build();
    GC_Collect(4);
    for (auto _ : state) {
        state.PauseTiming();
        GC_WaitForThread();
        heap.Replace();
        state.ResumeTiming();
        GC_Collect(4);
    }
    state.counters["freed"] = GC_GetGenerationInfo(4).freed;
    state.counters["marked"] = GC_GetGenerationInfo(4).marked;
    heap.Drop();
}
BENCHMARK(BM_FullCollection100kLive)->ArgName("thread")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame as the frame loop runs it: 10% (or 1%) of the structs replaced, then one
// per-frame step (generation chosen by the collector, every phase sliced by
// the 100 microsecond budget). Every step is recorded: wall time, the main
// thread's CPU time (the collector's own cost, whatever else the machine
// runs), the collector thread's CPU time inside the step, the main thread's
// waits for its batches and its wake-ups of it. Printed per mode: median,
// 99th percentile and maximum of these, a step's own wall time (wall_own:
// the main thread's and the collector thread's CPU time in the step, what
// the step takes of a core of its own) and what other processes took of
// the core (others: the wall time less the own), the longest step's wall
// time taken apart (wallmax_*), the objects freed a step and of them by the
// thread, the cores the process may run on, the peak of registered objects
// over the live set, the goals beside them (goals_met: 1 when all hold),
// each phase's CPU time per step and in the step whose CPU time was
// longest, the CPU time outside the phases, and for that step its page
// faults, system time and involuntary switches. benchmarks/collector_steps.sh
// runs each mode in a process of its own, taking turns, on one core.
//
// Where a step's wall time went on one core with the thread on, before the
// thread needed a core of its own (Release, taskset -c 11, load 35-95, the
// longest step of a run of 600): with 1,000 replaced 5.9-6.7 ms, of which
// the main thread's CPU 0.6-0.9 ms and the collector thread's 5.8-5.9 ms
// (it freed the ~90,000 objects of an old collection in one batch, taking
// the core from the step as soon as it was woken); no waits, 0.1 wake-ups
// a step. With 10,000: 17.5-19.1 ms, of which main 2.9 ms, thread 4.0-8.4
// ms and other processes up to 12 ms. On one core the thread's work can only
// take turns with the step's: now, without a second core, the step frees
// its sweep's objects and empties retired sets itself, within its bound
// (the thread's CPU in a step is 0, a step's own wall time its CPU time).
// collector_steps.sh --cpu 11 --runs 3, load 36-38, medians of the runs'
// longest steps ("before": the same build with KV_GC_BENCH_CORES=2):
//   replaced  thread  own wall   cpu     thread  others  raw wall  heap
//   10,000    on      8,578      8,578   0       4,072   12,597    1.80
//             before  15,134     8,555   7,611   5,716   16,149    1.70
//    1,000    on      1,509      1,511   0       4,036    4,387    1.68
//             before  6,108      1,510   5,981   3,139    6,108    1.68
//   10,000    off     8,569      8,578   0       7,368   15,106    1.80
//    1,000    off     1,508      1,511   0       4,008    5,177    1.68
// Every run after met the goals, none before. The raw wall time past the
// goals is other processes' (others: up to 4-7 ms of a step at this load,
// hundreds at load 200); with none on the core it equals the own
// (1,508 us at 1,000 in one run).
//
// The collector paces itself: past 1.25 times the live set every step owes
// work in proportion to the objects registered since the step before (at
// the rate that ends a whole collection of the old generations before the
// heap reaches 1.75 times the live set), within a CPU time of 850 us plus
// 0.65 us for each of the first 1,000 objects registered and 0.85 us for
// each one after them (at most 8.5 ms: 1.5 ms at 1,000 a frame);
// what it could not do is owed by the next steps of the same collection,
// and the heap grows meanwhile. The goals: with 1,000 replaced a frame no
// step above 2 ms and the heap within 2.5 times the live set; with 10,000,
// no step above 10 ms and the heap within 4 times. The thread runs in both
// modes, as in the program; "off" frees swept objects on the main thread.
// worst_bound_us is the longest step's bound and max_over_bound_us the most
// any step ran past its own bound (what it did after its last look at the
// clock).
//
// faults_per_step is the main thread's page faults in a step on average
// and faults_max the most in one step.
//
// Reached on the 15-core build machine, Release, the other helpers' builds
// and tests running (load average 39-63), five runs of 600 frames each,
// thread off on core 7 alone and on on cores 7 and 8, the build before
// these changes run at the same time on cores 5 and 6 (main-thread CPU
// microseconds and heap: the median of the runs' figures and their range):
//   replaced  thread  cpu max               heap               faults a step
//   10,000    off     8,574 (8,552-8,578)   2.29 (2.10-2.32)   12.9 (10.4-13.0)
//                     before 8,571          2.20 (2.08-2.36)   48.2 (39.0-54.3)
//   10,000    on      8,559 (8,558-8,654)   2.18 (2.17-2.38)   10.8 (10.8-10.8)
//                     before 8,575          2.50 (2.10-3.20)   68.0 (49.7-90.8)
//    1,000    off     1,540 (1,537-1,558)   1.87 (1.84-1.92)   0
//    1,000    on      1,550 (1,530-1,561)   1.90 (1.83-1.91)   0.02 (0-0.06)
// Every run met both goals. A step ran past its bound by 30-154 us. The
// most faults in a step, about 3,070 in every run before and after, is
// the first collection of the old generations that needs a remembered set
// of that size (12 MB of fresh buckets); the collections after it take
// their sets from the ones the collection before gave back. What faulted
// before in every collection: a remembered set made anew for each young
// collection and merge, and the one drained deleted, its pages going back
// to the system. Earlier, at load 64-114 and before the sets were reused,
// two of five 10,000 runs had one step of 30-450 ms, nearly all system
// time (the kernel reclaiming memory while fresh pages were faulted in),
// and the heap with the thread on reached 3.70 (3.14-4.00).
// What took a step past its bound before that: the sweep's list of the
// objects it took out growing (copying 2 MB and faulting its pages in), and
// a large remembered set made after a step's work; the list is made at its
// full size when the sweep begins, and a phase that begins with a large set
// begins a step. The sweep's walk reads only the slots of unmarked objects,
// and the marking traces the remembered set's roots a run of 512 at a time
// while their objects are in the caches.
// BM_PerObject100kShuffled on a shuffled heap of 100,000 (main thread's
// CPU time, median of 15 rounds a run, five runs, same load and cores, the
// build before beside it): a mark 0.070 us (runs 0.063-0.100) with the
// thread off and 0.073 (0.053-0.091) with it on, against 0.085
// (0.071-0.097) and 0.085 (0.074-0.102) before (goal 0.1); a free on the
// main thread 0.169 us (0.162-0.177) off and 0.037 (0.036-0.044) on (goal
// 0.3). A struct is one block of four lines, its member map and first
// cells inside it; a mark reads three of them. An array's elements'
// objects are traced as the array's run meets them, their three lines
// fetched sixteen elements ahead, rather than queued and read again later.
struct StepTimes {
    std::vector<double> wall, cpu;  // microseconds per step
    std::vector<double> thread;     // the collector thread's CPU time inside the step

    static double Percentile(std::vector<double> v, double p) {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        size_t i = (size_t)(p * (double)(v.size() - 1) + 0.5);
        return v[std::min(i, v.size() - 1)];
    }
};

// The cores this process may run on.
double Cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? (double)CPU_COUNT(&set) : 0;
}

double NowMicros(clockid_t clock) {
    timespec ts;
    clock_gettime(clock, &ts);
    return (double)ts.tv_sec * 1e6 + (double)ts.tv_nsec / 1e3;
}

void BM_FrameStep100kLive(benchmark::State& state) {
    RuntimeUp();
    bool threaded = state.range(0) != 0;
    int replaced = (int)state.range(1);
    CollectorMode(threaded);
    LiveHeap heap;
    heap.Build();
    GC_Collect(4);
    GC_WaitForThread();
    const double live = (double)Registry_Count();
    int32_t firstFrame = GC_FrameCounter();
    int64_t frames = 0, peak = 0;
    StepTimes times;
    double worstFaults = 0, worstSys = 0, worstSwitches = 0, outside = 0;
    // Page faults of the main thread in each step (fresh pages faulted in,
    // the cost that grows worst when the machine is short of memory).
    std::vector<double> faults;
    std::vector<double> waits, volSwitches, invSwitches;
    int64_t wakeups = 0;
    const int64_t postedAtStart = GC_GetThreadCosts().objectsPosted;
    const double countAtStart = (double)Registry_Count();
    double born = 0;
    double maxOver = -1e9, worstBound = 0;
    int64_t phases[GC_PHASES], step[GC_PHASES], total[GC_PHASES] = {}, worst[GC_PHASES] = {};
    GC_TakePhaseTimes(phases);
    for (auto _ : state) {
        state.PauseTiming();
        heap.Replace(replaced);
        born += replaced;
        state.ResumeTiming();
        double wall = NowMicros(CLOCK_MONOTONIC), cpu = NowMicros(CLOCK_THREAD_CPUTIME_ID);
        rusage ru0, ru1;
        getrusage(RUSAGE_THREAD, &ru0);
        const GCThreadCosts costs0 = GC_GetThreadCosts();
        GC_Collect(-1);
        const double wallEnd = NowMicros(CLOCK_MONOTONIC);
        const GCThreadCosts costs1 = GC_GetThreadCosts();
        getrusage(RUSAGE_THREAD, &ru1);
        times.cpu.push_back(NowMicros(CLOCK_THREAD_CPUTIME_ID) - cpu);
        times.thread.push_back((double)(costs1.threadCpuMicros - costs0.threadCpuMicros));
        waits.push_back((double)(costs1.waitMicros - costs0.waitMicros));
        wakeups += costs1.wakeups - costs0.wakeups;
        volSwitches.push_back((double)(ru1.ru_nvcsw - ru0.ru_nvcsw));
        invSwitches.push_back((double)(ru1.ru_nivcsw - ru0.ru_nivcsw));
        GC_TakePhaseTimes(step);
        for (int p = 0; p < GC_PHASES; ++p) total[p] += step[p];
        outside += times.cpu.back() - (double)std::accumulate(step, step + GC_PHASES, int64_t{0});
        faults.push_back((double)(ru1.ru_minflt - ru0.ru_minflt + ru1.ru_majflt - ru0.ru_majflt));
        const double bound = (double)GC_LastStepBound();
        maxOver = std::max(maxOver, times.cpu.back() - bound);
        if (times.cpu.back() >= *std::max_element(times.cpu.begin(), times.cpu.end())) {
            worstBound = bound;
            std::copy(step, step + GC_PHASES, worst);
            worstFaults = (double)(ru1.ru_minflt - ru0.ru_minflt);
            worstSwitches = (double)(ru1.ru_nivcsw - ru0.ru_nivcsw);
            worstSys = (double)(ru1.ru_stime.tv_sec - ru0.ru_stime.tv_sec) * 1e6 + (double)(ru1.ru_stime.tv_usec - ru0.ru_stime.tv_usec);
        }
        times.wall.push_back(wallEnd - wall);
        ++frames;
        peak = std::max<int64_t>(peak, Registry_Count());
    }
    const double freed = countAtStart + born - (double)Registry_Count();
    const int64_t posted = GC_GetThreadCosts().objectsPosted - postedAtStart;
    state.counters["collections"] = frames ? (double)(GC_FrameCounter() - firstFrame) / (double)frames : 0;
    state.counters["wall_median_us"] = StepTimes::Percentile(times.wall, 0.5);
    state.counters["wall_p99_us"] = StepTimes::Percentile(times.wall, 0.99);
    state.counters["wall_max_us"] = StepTimes::Percentile(times.wall, 1.0);
    {
        // The step whose wall time was longest, and where that time went.
        size_t w = (size_t)(std::max_element(times.wall.begin(), times.wall.end()) - times.wall.begin());
        if (w < times.wall.size()) {
            state.counters["wallmax_cpu_us"] = times.cpu[w];
            state.counters["wallmax_thread_us"] = times.thread[w];
            state.counters["wallmax_wait_us"] = waits[w];
            state.counters["wallmax_others_us"] = times.wall[w] - times.cpu[w] - times.thread[w];
            state.counters["wallmax_voluntary"] = volSwitches[w];
            state.counters["wallmax_involuntary"] = invSwitches[w];
        }
        state.counters["thread_median_us"] = StepTimes::Percentile(times.thread, 0.5);
        state.counters["thread_max_us"] = StepTimes::Percentile(times.thread, 1.0);
        state.counters["wait_max_us"] = StepTimes::Percentile(waits, 1.0);
        state.counters["wakeups_per_step"] = frames ? (double)wakeups / (double)frames : 0;
    }
    state.counters["cpu_median_us"] = StepTimes::Percentile(times.cpu, 0.5);
    state.counters["cpu_p99_us"] = StepTimes::Percentile(times.cpu, 0.99);
    state.counters["cpu_max_us"] = StepTimes::Percentile(times.cpu, 1.0);
    state.counters["peak_heap_per_live"] = (double)peak / live;
    // A step's own wall time: its wall time less what other processes took
    // of the core meanwhile (and any time nothing ran), that is the main
    // thread's CPU time and the collector thread's in the step. On one core
    // it is the step's wall time on a core of its own; on more it is an
    // upper bound (the two threads' times may overlap). "others" is what
    // the machine took: the floor under the raw wall time that no
    // collector can lower.
    std::vector<double> own, others;
    for (size_t i = 0; i < times.wall.size(); ++i) {
        own.push_back(std::min(times.wall[i], times.cpu[i] + times.thread[i]));
        others.push_back(times.wall[i] - own.back());
    }
    state.counters["wall_own_median_us"] = StepTimes::Percentile(own, 0.5);
    state.counters["wall_own_max_us"] = StepTimes::Percentile(own, 1.0);
    state.counters["others_max_us"] = StepTimes::Percentile(others, 1.0);
    state.counters["others_total_us"] = std::accumulate(others.begin(), others.end(), 0.0);
    state.counters["cores"] = Cores();
    state.counters["freed_per_step"] = frames ? freed / (double)frames : 0;
    state.counters["freed_by_thread_per_step"] = frames ? (double)posted / (double)frames : 0;
    // The goals: with 1,000 replaced a frame no step above 2 ms, its own
    // wall time and its CPU time both, and the heap within 2.5 times the
    // live set; with 10,000, 10 ms and 4 times. The thread's own goal is
    // measured on one core (taskset -c N): there the thread's work and the
    // hand-overs land inside the step's wall time.
    const double goalStep = replaced >= kReplacedPerFrame ? 10000 : 2000;
    const double goalHeap = replaced >= kReplacedPerFrame ? 4.0 : 2.5;
    state.counters["goal_wall_max_us"] = goalStep;
    state.counters["goal_cpu_max_us"] = goalStep;
    state.counters["goal_heap_per_live"] = goalHeap;
    state.counters["goals_met"] = StepTimes::Percentile(own, 1.0) <= goalStep &&
                                          StepTimes::Percentile(times.cpu, 1.0) <= goalStep &&
                                          (double)peak / live <= goalHeap
                                      ? 1
                                      : 0;
    state.counters["outside_phases_us_per_step"] = frames ? outside / (double)frames : 0;
    state.counters["worst_bound_us"] = worstBound;
    state.counters["max_over_bound_us"] = maxOver;
    state.counters["worst_faults"] = worstFaults;
    state.counters["faults_per_step"] =
        frames ? std::accumulate(faults.begin(), faults.end(), 0.0) / (double)frames : 0;
    state.counters["faults_max"] = StepTimes::Percentile(faults, 1.0);
    state.counters["worst_preempted"] = worstSwitches;
    state.counters["worst_sys_us"] = worstSys;
    for (int p = 1; p < GC_PHASES; ++p) {
        state.counters[std::string(GC_PhaseNameOf(p)) + "_us_per_step"] = frames ? (double)total[p] / (double)frames : 0;
        state.counters[std::string(GC_PhaseNameOf(p)) + "_us_worst"] = (double)worst[p];
    }
    heap.Drop();
}
// What one object costs the main thread, on a heap whose objects lie in an
// order unrelated to the arrays that hold them (every struct replaced a few
// times over, the free lists handing memory out again in the sweep's order):
// a mark (a collection of the young generations that frees nothing, over
// the live set) and a free (the same collection after half the live set was
// replaced, less the marking). Main-thread CPU time; with the thread on the
// members are freed there.
void BM_PerObject100kShuffled(benchmark::State& state) {
    RuntimeUp();
    bool threaded = state.range(0) != 0;
    CollectorMode(threaded);
    LiveHeap heap;
    heap.Build();
    for (int round = 0; round < 3; ++round) {
        heap.Replace(kArrays * kPerArray);
        GC_Collect(1);
        GC_WaitForThread();
    }
    std::vector<double> marks, markPhase, frees;
    for (auto _ : state) {
        int64_t ph[GC_PHASES];
        GC_TakePhaseTimes(ph);
        double t = NowMicros(CLOCK_THREAD_CPUTIME_ID);
        GC_Collect(1);
        double markOnly = NowMicros(CLOCK_THREAD_CPUTIME_ID) - t;
        int32_t marked = GC_GetGenerationInfo(1).marked;
        GC_TakePhaseTimes(ph);
        GC_WaitForThread();
        heap.Replace(kArrays * kPerArray / 2);
        t = NowMicros(CLOCK_THREAD_CPUTIME_ID);
        GC_Collect(1);
        GC_WaitForThread();
        double withFrees = NowMicros(CLOCK_THREAD_CPUTIME_ID) - t;
        int32_t freed = GC_GetGenerationInfo(1).freed;
        double perMark = marked ? markOnly / marked : 0;
        marks.push_back(perMark);
        markPhase.push_back(marked ? (double)ph[2] / marked : 0);
        frees.push_back(freed ? (withFrees - perMark * GC_GetGenerationInfo(1).marked) / freed : 0);
    }
    state.counters["mark_us"] = StepTimes::Percentile(marks, 0.5);
    state.counters["mark_max_us"] = StepTimes::Percentile(marks, 1.0);
    state.counters["mark_phase_us"] = StepTimes::Percentile(markPhase, 0.5);
    state.counters["free_us"] = StepTimes::Percentile(frees, 0.5);
    state.counters["free_max_us"] = StepTimes::Percentile(frees, 1.0);
    state.counters["goal_mark_us"] = 0.1;
    state.counters["goal_free_us"] = 0.3;
    heap.Drop();
}
BENCHMARK(BM_PerObject100kShuffled)->ArgName("thread")->Arg(0)->Arg(1)->Iterations(15)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_FrameStep100kLive)
    ->ArgNames({"thread", "replaced"})
    ->ArgsProduct({{0, 1}, {kReplacedPerFrame, kReplacedPerFrame / 10}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600);

}  // namespace
