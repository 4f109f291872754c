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

// How late the system's short waits wake, as measured: the highest lateness
// seen, let down by an eighth of the difference at each earlier wake-up, so
// that one slow wake-up (a loaded machine) keeps the next waits careful for a
// while. It starts at a millisecond, the clock's coarse step, and is kept
// within a tenth of a millisecond and two.
constexpr int64_t kLeastLateness = 100, kMostLateness = 2000;
std::atomic<int64_t> g_FineLateness{1000};
// Microseconds left to spin past the clock's lateness.
constexpr int64_t kSpinStretch = 50;

int64_t NextLateness(int64_t estimate, int64_t late) {
    int64_t next = late >= estimate ? late : estimate - (estimate - late) / 8;
    return next < kLeastLateness ? kLeastLateness : next > kMostLateness ? kMostLateness : next;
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

int64_t Timing_FineSleepLateness() { return g_FineLateness.load(); }

void Timing_SleepPrecise(int64_t micros, bool precise) {
    SleepPlan plan = Timing_PlanSleep(micros, precise, g_SleepMargin.load());
    if (plan.total == 0) return;
    int64_t begin = Timing_Time();
    int64_t end = begin + plan.total;
    PlatformClock_SleepMicros(plan.coarse);
    if (!plan.spin) return;
    // The margin is crossed in short waits that each stop the clock's
    // lateness short of the deadline, and only that last stretch is spun:
    // the deadline is kept as closely as by spinning the whole margin, with
    // the core free meanwhile.
    for (;;) {
        if (void (*pump)() = g_MessagePump.load()) pump();
        int64_t now = Timing_Time();
        if (now < begin || now >= end) break;
        int64_t lateness = g_FineLateness.load(std::memory_order_relaxed);
        int64_t wait = end - now - lateness - kSpinStretch;
        if (wait <= 0) continue;
        PlatformClock_SleepMicros(wait);
        int64_t late = Timing_Time() - now - wait;
        g_FineLateness.store(NextLateness(lateness, late), std::memory_order_relaxed);
    }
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
