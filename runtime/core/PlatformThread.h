// PlatformThread: the Linux side of the clock, sleeps and thread set-up.
#pragma once

#include <cstdint>

// Microseconds of the monotonic clock (CLOCK_MONOTONIC).
int64_t PlatformClock_MonotonicMicros();
// Sleeps for the time given (nanosleep, resumed after signals); nothing for <= 0.
void PlatformClock_SleepMicros(int64_t micros);
// Sleeps until the monotonic clock reads the time given (microseconds of
// PlatformClock_MonotonicMicros; resumed after signals); nothing when it has
// passed.
void PlatformClock_SleepUntilMicros(int64_t monotonicMicros);
// Lets the calling thread's timed waits wake as close to their time as the
// system can (Linux groups wake-ups up to 50 us apart by default to save
// power); for a thread that keeps deadlines, such as the frame loop's.
void PlatformClock_UseFineTimer();
// The processors this process may run on: those of its affinity mask (a
// process pinned to two cores of sixteen has two), else the machine's online
// ones; at least 1.
int32_t PlatformThread_UsableProcessors();
// Called on a new thread: gives it its name (cut to the 15 bytes Linux keeps)
// and its priority (-1 the lowest: it runs mostly when nothing else on its
// core wants to, and still progresses on a busy core; below -1 idle: it
// gives way at once to any other thread of its core, and waits while they
// run; 0 below normal, 1 normal, 2 time-critical, anything else the
// default). A priority the process may not take is left at the default.
void PlatformThread_Configure(const char* name, int priority);
// The calling thread's id, for PlatformThread_SetPriority.
int64_t PlatformThread_CurrentId();
// Gives the thread of that id (of this process) a priority as
// PlatformThread_Configure does, from any thread: a thread of the idle
// class given -1 or more leaves it, and one given 1 gets the normal nice
// value back.
void PlatformThread_SetPriority(int64_t id, int priority);
