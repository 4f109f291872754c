// Frame pacing: the spread of the intervals between frames over 300 paced
// frames of an empty room at speed 60, headless (no window, no graphics),
// through the runner's own graphics stages and message pump; the sleep margin
// is the benchmark's argument.
// The counters give the intervals in microseconds (ideal: 16,666), and the
// main thread's CPU time a frame (cpu_us), most of it the end of each
// frame's wait.
//
// Figures (Debug, one core of a loaded machine, two runs each), with the
// precise sleep's margin spun before in brackets: margin 1, CPU 340-820 us
// a frame (1,460-1,480), intervals 16.68-16.74 ms on average (16.72-16.76),
// spread 0.6-1.0 ms (0.8-1.3); margin 10, CPU 315-317 us (9,900-10,040),
// 16.69-16.70 ms (16.68-16.72), spread 0.44-0.46 ms (0.23-0.73).
#include <benchmark/benchmark.h>
#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Function.h"
#include "runtime/loop/ProcessState.h"
#include "runtime/loop/RunLoop.h"
#include "runtime/datawriter/DataWriter.h"
#include "runtime/datafile/GameData.h"
#include "runtime/core/Support_Various.h"
#include "runtime/core/PlatformThread.h"
#include "runtime/rooms/BuiltinTable.h"
#include "runtime/rooms/Room.h"
#include "runtime/linux/MainWindow.h"
#include "runtime/linux/RunnerMain.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/datafile/DataFileUpcalls.h"

namespace {

constexpr int FRAMES = 300;

int64_t ThreadCpuMicros() {
    struct timespec ts;
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return (int64_t)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
}

bool StartEmptyGame() {
    DataWriter::DataFile file;
    file.header.roomOrder = {0};
    file.header.gameSpeed = 60.0f;
    DataWriter::Room room;
    room.name = "rm_pacing";
    room.speed = 60;
    file.rooms.push_back(room);
    std::vector<uint8_t> bytes = DataWriter::Build(file);
    g_DataFileUpcalls = DataFileUpcalls();
    g_DataFileUpcalls.registerBuiltins = Run_RegisterBuiltins;
    Object_InstallLoadSteps();
    Function_Reset();
    Variable_ResetBuiltins();
    Variable_InitBuiltins();
    g_Pacing = PacingSettings();
    // The runner's own graphics stages: without a device nothing waits for a
    // vertical blank, so the loop paces by sleeping, as a headless run does.
    Runner_InstallGraphicsStages();
    PendingRoom = PENDING_NONE;
    if (!GameData_UseImage(bytes.data(), (uint32_t)bytes.size(), "/nowhere/data.win")) return false;
    if (!GameData_LoadAll()) return false;
    return Runner_StartLoadedGame();
}

void BM_FrameIntervalsAtSpeed60(benchmark::State& state) {
    Timing_Init();
    ProcessState_Reset();
    ProcessState_RecordMainThread();
    Timing_SetMessagePump(Runner_ProcessMessages);
    Runner_SetTimerResolution(0);
    Runner_SetSleepMargin((int32_t)state.range(0));
    std::vector<double> intervals;
    int64_t cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!StartEmptyGame()) {
            state.SkipWithError("the game could not be started");
            break;
        }
        intervals.clear();
        state.ResumeTiming();
        int64_t previous = 0, cpuStart = 0;
        for (int i = 0; i < FRAMES && g_Running; ++i) {
            Run_TimedFrame();
            int64_t now = Timing_Time();
            if (i > 0) intervals.push_back((double)(now - previous));
            else cpuStart = ThreadCpuMicros();
            previous = now;
        }
        cpu = ThreadCpuMicros() - cpuStart;
        state.PauseTiming();
        Runner_ShutdownGame();
        state.ResumeTiming();
    }
    Runner_SetSleepMargin(10);
    Timing_SetMessagePump(nullptr);
    if (intervals.empty()) return;
    double sum = 0, low = intervals[0], high = intervals[0];
    for (double v : intervals) {
        sum += v;
        low = std::min(low, v);
        high = std::max(high, v);
    }
    double mean = sum / (double)intervals.size(), squares = 0;
    for (double v : intervals) squares += (v - mean) * (v - mean);
    state.counters["min_us"] = low;
    state.counters["mean_us"] = mean;
    state.counters["max_us"] = high;
    state.counters["stddev_us"] = std::sqrt(squares / (double)intervals.size());
    state.counters["cpu_us"] = (double)cpu / (double)intervals.size();
}
// The argument is the sleep margin in milliseconds: 1 as the program runs
// (after its timer period), 10 as the default before it.
BENCHMARK(BM_FrameIntervalsAtSpeed60)->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

// How late the system's timed waits wake on this machine: 200 waits of the
// argument's microseconds until a time of the monotonic clock, with the
// thread's default timer slack (0) and with the fine timer the frame loop's
// precise sleeps use (1). The counters are the overshoot's percentiles in
// microseconds. A precise sleep spins the median of the last sixteen (see
// SleepOvershoot), so these say what a paced frame spins at most.
//
// Figures (Debug, one core of a loaded machine, load average 27): default
// slack, 2 ms waits, median 76 us, 85th percentile 81, 99th 106; fine timer
// median 28 us, 85th 31, 99th 53; fine timer, 10 ms waits, median 39 us,
// 85th 50, 99th 2.9 ms (the core taken by another process).
void BM_TimerOvershoot(benchmark::State& state) {
    const int64_t wait = state.range(0);
    // The thread's slack as the case asks (0 sets the system's default back).
    if (state.range(1)) PlatformClock_UseFineTimer();
    else ::prctl(PR_SET_TIMERSLACK, 0UL, 0UL, 0UL, 0UL);
    std::vector<double> late;
    for (auto _ : state) {
        late.clear();
        for (int i = 0; i < 200; ++i) {
            int64_t due = PlatformClock_MonotonicMicros() + wait;
            PlatformClock_SleepUntilMicros(due);
            late.push_back((double)(PlatformClock_MonotonicMicros() - due));
        }
    }
    ::prctl(PR_SET_TIMERSLACK, 0UL, 0UL, 0UL, 0UL);
    std::sort(late.begin(), late.end());
    auto at = [&](double p) { return late[(size_t)(p * (double)(late.size() - 1))]; };
    state.counters["p50_us"] = at(0.5);
    state.counters["p85_us"] = at(0.85);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = late.back();
}
BENCHMARK(BM_TimerOvershoot)->Args({2000, 0})->Args({2000, 1})->Args({10000, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

// What a precise sleep as the frame loop makes it costs: 100 sleeps of 30 ms
// (a frame's wait at 30 frames a second) with the program's sleep margin of
// 1 ms. cpu_us is the thread's CPU time a sleep (the frame's wait burnt),
// late_us the median of how late it ended (late_p95_us its 95th percentile),
// allowance_us what the thread's waits were last stopped short by.
//
// Figures (Debug, one core of a loaded machine, load average 27): cpu 61 us
// a sleep (the clock reads and the timer's system calls), late 2 us, the
// allowance 21 us. The same loop over the sleep as it was before it waited
// on a fine timer to the measured overshoot (the highest lateness seen,
// slowly let down, and spun): 830-860 us of CPU a sleep, late 1 us (now
// 50-59 us, late 1-2 us; Release core libraries, three runs each).
void BM_PreciseSleepCost(benchmark::State& state) {
    Timing_Init();
    Timing_SetSleepMargin(1);
    std::vector<double> late;
    int64_t cpu = 0;
    for (auto _ : state) {
        late.clear();
        int64_t cpuStart = ThreadCpuMicros();
        for (int i = 0; i < 100; ++i) {
            int64_t end = Timing_Time() + 30000;
            Timing_SleepPrecise(30000, true);
            late.push_back((double)(Timing_Time() - end));
        }
        cpu = ThreadCpuMicros() - cpuStart;
    }
    Timing_SetSleepMargin(10);
    std::sort(late.begin(), late.end());
    state.counters["cpu_us"] = (double)cpu / 100.0;
    state.counters["late_us"] = late[late.size() / 2];
    state.counters["late_p95_us"] = late[late.size() * 95 / 100];
    state.counters["allowance_us"] = (double)Timing_FineSleepLateness();
}
BENCHMARK(BM_PreciseSleepCost)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
