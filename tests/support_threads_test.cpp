// Clock, sleeps, named locks, threads and the small support routines.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "runtime/core/Support_Various.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/core/PlatformThread.h"

TEST(SupportTiming, SleepPlans) {
    struct Case {
        int64_t micros;
        bool precise;
        SleepPlan plan;
    } cases[] = {
        {0, true, {0, 0, false}},
        {-5, false, {0, 0, false}},
        {5000000, false, {3000000, 3000000, false}},  // at most 3 seconds
        {5000000, true, {3000000, 2990000, true}},
        {8000, true, {8000, 0, true}},                // inside the margin: all spin
        {25000, true, {25000, 15000, true}},          // 15 ms waited, the rest spun
        {10999, true, {10999, 0, true}},
        {1500, false, {1500, 1500, false}},
    };
    for (const Case& c : cases) {
        SleepPlan p = Timing_PlanSleep(c.micros, c.precise, 10);
        EXPECT_EQ(p.total, c.plan.total) << c.micros;
        EXPECT_EQ(p.coarse, c.plan.coarse) << c.micros;
        EXPECT_EQ(p.spin, c.plan.spin) << c.micros;
    }
}

TEST(SupportTiming, ClockRunsForwardAndPreciseSleepReachesItsDeadline) {
    Timing_Init();
    int64_t a = Timing_Time();
    Timing_SleepPrecise(2000, true);
    int64_t b = Timing_Time();
    EXPECT_GE(b - a, 2000);
    EXPECT_GE(a, 0);

    static std::atomic<int> pumped{0};
    Timing_SetMessagePump([] { ++pumped; });
    Timing_Sleep(500, true);
    Timing_SetMessagePump(nullptr);
    EXPECT_GT(pumped.load(), 0);  // the spin keeps the window's messages flowing
}

// The margin of a precise sleep is waited out, not spun: the thread's CPU
// time over a 30 ms sleep with a 10 ms margin stays far below the margin
// (spinning it costs all 10 ms), and the sleep still reaches its deadline.
// (What a precise sleep really costs on this machine is the pacing
// benchmark's to measure.)
TEST(SupportTiming, PreciseSleepWaitsThroughItsMarginRatherThanSpinning) {
    auto threadCpu = [] {
        struct timespec ts;
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return (int64_t)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
    };
    Timing_Init();
    Timing_SetSleepMargin(10);
    for (int round = 0; round < 3; ++round) {
        int64_t cpu = threadCpu(), a = Timing_Time();
        Timing_SleepPrecise(30000, true);
        int64_t b = Timing_Time();
        cpu = threadCpu() - cpu;
        EXPECT_GE(b - a, 30000);
        EXPECT_LT(cpu, 4000) << "round " << round;
        EXPECT_GE(Timing_FineSleepLateness(), 5);
        EXPECT_LE(Timing_FineSleepLateness(), 1000);
    }
}

// A wait on a fake clock: each timed wait wakes late by the next overshoot of
// the case's list, and each reading of the clock while spinning costs 1 us.
namespace {
struct FakeTimer {
    int64_t now = 0;
    std::vector<int64_t> overshoots;
    size_t slept = 0;
    int64_t lastDue = -1;
};
FakeTimer* g_Fake = nullptr;
int64_t FakeNow() { return g_Fake->now++; }
void FakeSleepUntil(int64_t when) {
    g_Fake->lastDue = when;
    int64_t late = g_Fake->overshoots[g_Fake->slept++ % g_Fake->overshoots.size()];
    g_Fake->now = std::max(g_Fake->now, when) + late;
}
}  // namespace

// The wait sleeps to within the overshoot the timer has shown and spins only
// what is left; a wake-up far later than the usual (the core busy with
// another thread) makes the next waits neither spin longer nor sleep less.
TEST(SupportTiming, PreciseWaitSleepsToWithinTheMeasuredOvershootAndSpinsTheRest) {
    struct Case {
        const char* name;
        std::vector<int64_t> overshoots;  // cycled through, one per timed wait
        int64_t usual;                    // the most the timer is usually late
    } cases[] = {
        {"steady fine timer", {20, 22, 19, 25, 21, 23, 20, 24}, 25},
        {"coarse timer", {60, 75, 70, 65, 80, 72, 68, 66}, 80},
        {"a busy core now and then", {20, 22, 3000, 19, 25, 21, 23, 20, 24, 22, 21, 2500, 20, 23, 22, 19}, 25},
    };
    for (const Case& c : cases) {
        FakeTimer timer;
        timer.overshoots = c.overshoots;
        g_Fake = &timer;
        SleepOvershoot overshoot;
        WaitPorts ports{FakeNow, FakeSleepUntil, nullptr};
        for (int frame = 0; frame < 64; ++frame) {
            int64_t end = timer.now + 30000;
            size_t sleptBefore = timer.slept;
            int64_t spun = Timing_WaitUntil(end, ports, &overshoot);
            int64_t late = timer.overshoots[sleptBefore % timer.overshoots.size()];
            EXPECT_EQ(timer.slept, sleptBefore + 1) << c.name << " frame " << frame;
            EXPECT_GE(timer.now, end) << c.name << " frame " << frame;
            if (frame < SleepOvershoot::kSamples) continue;  // still measuring
            // Slept until shortly before the deadline...
            EXPECT_GE(timer.lastDue, end - c.usual) << c.name << " frame " << frame;
            // ...spun no longer than the timer is usually late...
            EXPECT_LE(spun, c.usual + 1) << c.name << " frame " << frame;
            // ...and ended at the deadline unless this wake-up itself came late.
            if (late <= c.usual) {
                EXPECT_LE(timer.now, end + c.usual + 2) << c.name << " frame " << frame;
            }
        }
        EXPECT_LE(overshoot.Allowance(), c.usual) << c.name;
    }
    // A deadline already passed returns at once; one nearer than the
    // allowance is spun without a timed wait.
    FakeTimer timer;
    timer.overshoots = {20};
    g_Fake = &timer;
    SleepOvershoot overshoot;
    WaitPorts ports{FakeNow, FakeSleepUntil, nullptr};
    timer.now = 500;
    EXPECT_EQ(Timing_WaitUntil(400, ports, &overshoot), 0);
    int64_t end = timer.now + overshoot.Allowance() / 2;
    Timing_WaitUntil(end, ports, &overshoot);
    EXPECT_EQ(timer.slept, 0u);
    EXPECT_GE(timer.now, end);
    g_Fake = nullptr;
}

TEST(SupportMutex, ReentrantForTheHolder) {
    Mutex m;
    ASSERT_EQ(Mutex_Create(&m, "TermMutex"), &m);
    EXPECT_TRUE(Mutex_Lock(&m));
    EXPECT_TRUE(Mutex_Lock(&m));
    Mutex_Unlock(&m);
    std::atomic<bool> got{false};
    std::thread other([&] {
        Mutex_Lock(&m);
        got = true;
        Mutex_Unlock(&m);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(got.load());  // still held once
    Mutex_Unlock(&m);
    other.join();
    EXPECT_TRUE(got.load());
    Mutex_Destroy(&m);
    EXPECT_EQ(m.section, nullptr);
}

namespace {
int Worker(CThread* record) {
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    std::strcpy((char*)record->data, name);
    while (!record->stopRequested.load()) std::this_thread::yield();
    return 0;
}
}  // namespace

TEST(SupportThread, RunningFlagNameAndStop) {
    CThread record;
    Mutex term;
    Mutex_Create(&term, "TermMutex");
    record.mutex = &term;
    char name[16] = {};
    ASSERT_TRUE(Thread_Start(&record, Worker, name, "ALCdevice_null thread", 3));
    EXPECT_TRUE(record.running.load());

    Mutex_Lock(record.mutex);
    record.stopRequested = true;
    Mutex_Unlock(record.mutex);
    // The flag drops as soon as the routine returns, before the join.
    for (int i = 0; i < 5000 && record.running.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(record.running.load());
    Thread_Join(&record);
    EXPECT_EQ(record.handle, nullptr);
    EXPECT_STREQ(name, "ALCdevice_null ");  // Linux keeps 15 bytes of a thread name
    Thread_Join(&record);                   // a second join does nothing
    Mutex_Destroy(&term);
}

// A thread's priority: below -1 it takes the idle class, so a normal thread
// of its core that wakes runs at once; -1 and 0 are lower nice values; 1 the
// default.
TEST(SupportThread, PriorityGivesTheThreadItsClassAndNiceValue) {
    const struct {
        int priority;
        int policy;
        int nice;  // above the creating thread's
    } cases[] = {{-2, SCHED_IDLE, 19}, {-1, SCHED_OTHER, 19}, {0, SCHED_OTHER, 5}, {1, SCHED_OTHER, 0}};
    int base = getpriority(PRIO_PROCESS, (id_t)::syscall(SYS_gettid));
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "priority " << c.priority);
        int policy = -1, nice = 0;
        std::thread([&] {
            PlatformThread_Configure("Prio", c.priority);
            policy = sched_getscheduler(0);
            nice = getpriority(PRIO_PROCESS, (id_t)::syscall(SYS_gettid));
        }).join();
        EXPECT_EQ(policy, c.policy);
        EXPECT_EQ(nice, std::min(base + c.nice, 19));
    }
}

TEST(SupportVarious, PathGetDirectory) {
    struct Case {
        const char* path;
        bool keep;
        const char* expected;
    } cases[] = {
        {"C:/game/file.txt", false, "C:/game"}, {"C:/game/file.txt", true, "C:/game/"},
        {"file.txt", false, ""},                {"file.txt", true, ""},
        {"/file.txt", false, ""},               {"/file.txt", true, "/"},
        {"a\\b/c\\d", false, "a\\b/c"},         {nullptr, true, ""},
    };
    for (const Case& c : cases) {
        char* dir = Path_GetDirectory(c.path, c.keep);
        EXPECT_STREQ(dir, c.expected) << (c.path ? c.path : "(null)") << " " << c.keep;
        MemoryManager_Free(dir);
    }
}

TEST(SupportVarious, NextPowerOfTwo) {
    const uint32_t cases[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {5, 8}, {1024, 1024}, {1025, 2048}, {0x80000000u, 0x80000000u}};
    for (const auto& c : cases) EXPECT_EQ(NextPowerOfTwo(c[0]), c[1]) << c[0];
}

TEST(SupportVarious, MurmurHash3Vectors) {
    struct Case {
        std::string bytes;
        uint32_t seed, hash;
    } cases[] = {
        {"", 0, 0},
        {"", 1, 0x514E28B7},
        {"", 0xffffffff, 0x81F16F39},
        {std::string(4, '\0'), 0, 0x2362F9DE},
        {"aaaa", 0x9747b28c, 0x5A97808A},
        {"Hello, world!", 0x9747b28c, 0x24884CBA},
        {"The quick brown fox jumps over the lazy dog", 0x9747b28c, 0x2FA826CD},
    };
    for (const Case& c : cases) EXPECT_EQ(MurmurHash3_32(c.bytes.data(), (int32_t)c.bytes.size(), c.seed), c.hash) << c.bytes;
    EXPECT_FALSE(Platform_SupportsVertexBufferReadback());
}
