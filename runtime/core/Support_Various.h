// Support_Various: the runner's clock, sleeps, named locks and threads, and
// a few small routines used across the runner.
//
// The clock counts microseconds from Timing_Init on the monotonic clock and
// may be read from any thread. Every named lock of the runner ("TermMutex",
// "HttpMutex", "VIDEOMutex", ...) is a Mutex: re-entrant for the thread that
// holds it, which must release it as often as it took it. Every thread the
// runner starts itself is a CThread started through Thread_Start.
#pragma once

#include <atomic>
#include <cstdint>

// ---- Clock and sleeps ----

void Timing_Init();                // the runner calls it once, early
int64_t Timing_Time();             // microseconds since Timing_Init
int64_t Timing_StartValue();       // the clock's start, for seeding the random generator

// Milliseconds at the end of a precise sleep that it approaches in short
// waits and a final spin instead of one long wait (default 10).
void Timing_SetSleepMargin(int32_t milliseconds);
int32_t Timing_GetSleepMargin();
// The routine a precise sleep calls while it spins (the main window's message
// pump); null for none.
void Timing_SetMessagePump(void (*pump)());
// Calls that routine once (nothing when none is set): a wait outside the
// frame loop, such as a modal dialog, keeps the window answering.
void Timing_PumpMessages();

// How a sleep of the given length is carried out.
struct SleepPlan {
    int64_t total;   // microseconds slept in all (0: returns at once; at most 3 s)
    int64_t coarse;  // microseconds given to the system's wait
    bool spin;       // whether the rest is spent spinning up to the deadline
};
SleepPlan Timing_PlanSleep(int64_t micros, bool precise, int32_t marginMilliseconds);

// How late a thread's timed waits have woken past their time: the last
// sixteen overshoots. The allowance is their median (100 us before the first,
// kept within 5 us and 1 ms): a wait aimed that much before its deadline
// wakes before it about half the time and spins the few microseconds left,
// and otherwise wakes a few microseconds late; a wake-up far later than the
// median is the core given to another thread, which no spin would have
// prevented, and does not make the next waits spin longer.
struct SleepOvershoot {
    static constexpr int32_t kSamples = 16;
    int64_t recent[kSamples] = {};
    int32_t count = 0;
    int32_t next = 0;
    void Add(int64_t late);  // microseconds; an early wake-up counts as 0
    int64_t Allowance() const;
};

// What a wait runs on: the clock (microseconds), a timed wait until a time of
// that clock (it may return late, never early), and the message pump (null
// for none).
struct WaitPorts {
    int64_t (*now)();
    void (*sleepUntil)(int64_t when);
    void (*pump)();
};

// Waits until the clock reads `end`: one timed wait up to the overshoot's
// allowance before it (its lateness measured into the overshoot), then a spin
// pumping messages for what is left. Returns the microseconds spun.
int64_t Timing_WaitUntil(int64_t end, const WaitPorts& ports, SleepOvershoot* overshoot);

// A plain sleep waits; a precise one waits all but the margin, then waits on
// the timer to within the calling thread's measured overshoot of the deadline
// and spins only that last stretch (Timing_WaitUntil), so it ends within
// microseconds of the deadline without holding the core. The thread's waits
// use a fine timer from its first precise sleep on. The message pump runs
// before the last wait and through the spin.
void Timing_SleepPrecise(int64_t micros, bool precise);
// The calling thread's current allowance (SleepOvershoot::Allowance).
int64_t Timing_FineSleepLateness();
void Timing_Sleep(int64_t micros, bool precise);

// ---- Named locks ----

struct MutexSection;  // the system lock behind a holder
struct Mutex {
    MutexSection* section = nullptr;  // owned; null until created
    const char* name = nullptr;       // names the lock in the source and in thread dumps
};

Mutex* Mutex_Create(Mutex* holder, const char* name);
void Mutex_Init(Mutex* holder, const char* name);
void Mutex_Destroy(Mutex* holder);
bool Mutex_Lock(Mutex* holder);  // waits as long as needed; true
void Mutex_Unlock(Mutex* holder);

// Takes a lock for a scope.
struct MutexScope {
    Mutex* held;
    explicit MutexScope(Mutex* m) : held(m) { Mutex_Lock(held); }
    ~MutexScope() { Mutex_Unlock(held); }
    MutexScope(const MutexScope&) = delete;
    MutexScope& operator=(const MutexScope&) = delete;
};

// ---- Threads ----

struct CThread;
using ThreadRoutine = int (*)(CThread* record);

// One thread of the runner, owned by whoever started it. The owner asks the
// thread to finish by setting stopRequested under the record's mutex, then
// calls Thread_Join, then destroys the mutex and frees the record.
struct CThread {
    void* handle = nullptr;               // the system thread, until joined
    int32_t error = 0;                    // system error of a failed start
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> running{false};     // true from Thread_Start until the routine returns
    uint8_t reserved = 0;
    void* data = nullptr;                 // the routine's own data
    ThreadRoutine routine = nullptr;
    Mutex* mutex = nullptr;               // the record's "TermMutex", owned with the record
};

// Starts routine(record) on a new thread named name (Linux keeps 15 bytes of
// it) at priority 0 below normal, 1 normal, 2 time-critical (any other value:
// the default). False when no thread was made (record.error says why).
bool Thread_Start(CThread* record, ThreadRoutine routine, void* data, const char* name, int priority);
// Waits until the thread has ended. The record stays the owner's.
void Thread_Join(CThread* record);

// ---- Small routines ----

// The path up to its last '/' or '\' (with that separator when asked); a new
// memory-manager text, empty when there is no separator or nothing before it.
char* Path_GetDirectory(const char* path, bool keepSeparator);
// The smallest power of two not below n (0 for 0).
uint32_t NextPowerOfTwo(uint32_t n);
// MurmurHash3, x86 32-bit variant.
uint32_t MurmurHash3_32(const void* bytes, int32_t length, uint32_t seed);
// Whether vertex buffers can be read back: not on this platform.
bool Platform_SupportsVertexBufferReadback();
