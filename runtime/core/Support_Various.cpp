#include "runtime/core/Support_Various.h"

#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "runtime/core/PlatformThread.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/core/StringHash.h"

struct MutexSection {
    std::recursive_mutex lock;
};

namespace {
constexpr int64_t kLongestSleep = 3000000;  // 3 seconds

std::once_flag g_ClockOnce;
int64_t g_ClockStart = 0;      // monotonic microseconds at Timing_Init
int64_t g_ClockStartCopy = 0;  // read by the random generator's seeding
std::atomic<int32_t> g_SleepMargin{10};
std::atomic<void (*)()> g_MessagePump{nullptr};

// The allowance a thread's overshoot starts from, before its first fine
// wait is measured, and the range it is kept in: a fine timer on an idle
// core wakes 15 to 70 us late, and a wake-up later than a millisecond is the
// core busy with another thread, which spinning would not have avoided.
constexpr int64_t kFirstAllowance = 100, kLeastAllowance = 5, kMostAllowance = 1000;

int64_t SystemNow() { return Timing_Time(); }
void SystemSleepUntil(int64_t when) { PlatformClock_SleepUntilMicros(g_ClockStart + when); }
void SystemPump() {
    if (void (*pump)() = g_MessagePump.load()) pump();
}

void StartClock() {
    g_ClockStart = PlatformClock_MonotonicMicros();
    g_ClockStartCopy = g_ClockStart;
}

struct ThreadStart {
    CThread* record;
    char name[16];
    int priority;
};

void ThreadEntry(ThreadStart start) {
    PlatformThread_Configure(start.name, start.priority);
    CThread* record = start.record;
    record->routine(record);
    record->running.store(false);
}
}  // namespace

void Timing_Init() { std::call_once(g_ClockOnce, StartClock); }

int64_t Timing_Time() {
    Timing_Init();
    return PlatformClock_MonotonicMicros() - g_ClockStart;
}

int64_t Timing_StartValue() {
    Timing_Init();
    return g_ClockStartCopy;
}

void Timing_SetSleepMargin(int32_t milliseconds) { g_SleepMargin.store(milliseconds); }
int32_t Timing_GetSleepMargin() { return g_SleepMargin.load(); }
void Timing_SetMessagePump(void (*pump)()) { g_MessagePump.store(pump); }

void Timing_PumpMessages() {
    if (void (*pump)() = g_MessagePump.load()) pump();
}

SleepPlan Timing_PlanSleep(int64_t micros, bool precise, int32_t marginMilliseconds) {
    SleepPlan plan{0, 0, false};
    if (micros <= 0) return plan;
    plan.total = micros < kLongestSleep ? micros : kLongestSleep;
    if (!precise) {
        plan.coarse = plan.total;
        return plan;
    }
    int64_t ms = (plan.total - (int64_t)marginMilliseconds * 1000) / 1000;
    plan.coarse = ms > 0 ? ms * 1000 : 0;
    plan.spin = true;
    return plan;
}

void SleepOvershoot::Add(int64_t late) {
    recent[next] = late > 0 ? late : 0;
    next = (next + 1) % kSamples;
    if (count < kSamples) ++count;
}

int64_t SleepOvershoot::Allowance() const {
    if (count == 0) return kFirstAllowance;
    int64_t sorted[kSamples];
    for (int32_t i = 0; i < count; ++i) {
        int32_t j = i;
        for (; j > 0 && sorted[j - 1] > recent[i]; --j) sorted[j] = sorted[j - 1];
        sorted[j] = recent[i];
    }
    int64_t median = sorted[(count - 1) / 2];
    return median < kLeastAllowance ? kLeastAllowance : median > kMostAllowance ? kMostAllowance : median;
}

int64_t Timing_WaitUntil(int64_t end, const WaitPorts& ports, SleepOvershoot* overshoot) {
    if (ports.pump) ports.pump();
    int64_t now = ports.now();
    if (now >= end) return 0;
    int64_t due = end - overshoot->Allowance();
    if (due > now) {
        ports.sleepUntil(due);
        now = ports.now();
        overshoot->Add(now - due);
    }
    // What the timer could not be trusted to hit is spun, pumping messages.
    int64_t spinFrom = now;
    while (now < end) {
        if (ports.pump) ports.pump();
        now = ports.now();
    }
    return now - spinFrom;
}

namespace {
// Each thread measures its own waits: the timer slack and the core it runs
// on are its own.
thread_local SleepOvershoot t_Overshoot;
thread_local bool t_FineTimer = false;
}  // namespace

int64_t Timing_FineSleepLateness() { return t_Overshoot.Allowance(); }

void Timing_SleepPrecise(int64_t micros, bool precise) {
    SleepPlan plan = Timing_PlanSleep(micros, precise, g_SleepMargin.load());
    if (plan.total == 0) return;
    int64_t end = Timing_Time() + plan.total;
    if (plan.spin && !t_FineTimer) {
        PlatformClock_UseFineTimer();
        t_FineTimer = true;
    }
    PlatformClock_SleepMicros(plan.coarse);
    if (!plan.spin) return;
    // The margin is waited on the timer up to the thread's measured
    // overshoot before the deadline, and only that stretch is spun.
    Timing_WaitUntil(end, WaitPorts{SystemNow, SystemSleepUntil, SystemPump}, &t_Overshoot);
}

void Timing_Sleep(int64_t micros, bool precise) { Timing_SleepPrecise(micros, precise); }

Mutex* Mutex_Create(Mutex* holder, const char* name) {
    Mutex_Init(holder, name);
    return holder;
}

void Mutex_Init(Mutex* holder, const char* name) {
    if (!holder) return;
    holder->section = new MutexSection;
    holder->name = name;
}

void Mutex_Destroy(Mutex* holder) {
    if (!holder) return;
    delete holder->section;
    holder->section = nullptr;
}

bool Mutex_Lock(Mutex* holder) {
    if (holder && holder->section) holder->section->lock.lock();
    return true;
}

void Mutex_Unlock(Mutex* holder) {
    if (holder && holder->section) holder->section->lock.unlock();
}

bool Thread_Start(CThread* record, ThreadRoutine routine, void* data, const char* name, int priority) {
    if (!record || !routine) return false;
    record->data = data;
    record->routine = routine;
    record->error = 0;
    record->running.store(true);
    ThreadStart start{record, {}, priority};
    if (name) std::strncpy(start.name, name, sizeof start.name - 1);
    try {
        record->handle = new std::thread(ThreadEntry, start);
    } catch (const std::system_error& e) {
        record->handle = nullptr;
        record->error = e.code().value();
        record->running.store(false);
        return false;
    }
    return true;
}

void Thread_Join(CThread* record) {
    if (!record || !record->handle) return;
    std::thread* thread = (std::thread*)record->handle;
    if (thread->get_id() == std::this_thread::get_id()) return;  // a thread cannot wait for itself
    if (thread->joinable()) thread->join();
    delete thread;
    record->handle = nullptr;
}

char* Path_GetDirectory(const char* path, bool keepSeparator) {
    const char* text = path ? path : "";
    const char* last = nullptr;
    for (const char* p = text; *p; ++p)
        if (*p == '/' || *p == '\\') last = p;
    size_t length = last ? (size_t)(last - text) + (keepSeparator ? 1 : 0) : 0;
    char* out = (char*)MemoryManager_Alloc(length + 1);
    if (last && length > 0) std::memcpy(out, text, length);
    return out;
}

uint32_t NextPowerOfTwo(uint32_t n) {
    n -= 1;
    n |= n >> 1;
    n |= n >> 2;
    n |= n >> 4;
    n |= n >> 8;
    n |= n >> 16;
    return n + 1;
}

uint32_t MurmurHash3_32(const void* bytes, int32_t length, uint32_t seed) {
    return String_HashBytes(bytes, length > 0 ? (size_t)length : 0, seed);
}

bool Platform_SupportsVertexBufferReadback() { return false; }
