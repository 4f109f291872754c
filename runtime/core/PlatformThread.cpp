#include "runtime/core/PlatformThread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

int64_t PlatformClock_MonotonicMicros() {
    struct timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
}

void PlatformClock_SleepMicros(int64_t micros) {
    if (micros <= 0) return;
    struct timespec want;
    want.tv_sec = (time_t)(micros / 1000000);
    want.tv_nsec = (long)(micros % 1000000) * 1000;
    struct timespec left;
    while (::nanosleep(&want, &left) != 0 && errno == EINTR) want = left;
}

void PlatformClock_SleepUntilMicros(int64_t monotonicMicros) {
    if (monotonicMicros <= 0) return;
    struct timespec due;
    due.tv_sec = (time_t)(monotonicMicros / 1000000);
    due.tv_nsec = (long)(monotonicMicros % 1000000) * 1000;
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
    }
}

void PlatformClock_UseFineTimer() {
    // One nanosecond: the thread's waits end when their timer fires.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

int32_t PlatformThread_UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? (int32_t)online : 1;
}

void PlatformThread_Configure(const char* name, int priority) {
    if (name && *name) {
        char cut[16];
        std::strncpy(cut, name, 15);
        cut[15] = 0;
        ::pthread_setname_np(::pthread_self(), cut);
    }
    PlatformThread_SetPriority(PlatformThread_CurrentId(), priority);
}

int64_t PlatformThread_CurrentId() { return (int64_t)::syscall(SYS_gettid); }

void PlatformThread_SetPriority(int64_t id, int priority) {
    // Linux gives each thread its own nice value; the calls fail harmlessly
    // where the process may not raise its priority.
    pid_t tid = (pid_t)id;
    if (tid <= 0) return;
    if (priority < -1) {
        // The lowest nice value alone still lets the thread finish its time
        // slice when a normal thread of its core wakes (a frame's worth of
        // decoding on a shared core); the idle class gives way at once.
        ::setpriority(PRIO_PROCESS, (id_t)tid, 19);
        struct sched_param idle{};
        ::sched_setscheduler(tid, SCHED_IDLE, &idle);
        return;
    }
    if (::sched_getscheduler(tid) == SCHED_IDLE) {
        struct sched_param normal{};
        ::sched_setscheduler(tid, SCHED_OTHER, &normal);
    }
    // Nice values count from the process's own (its main thread's), so a
    // program started under `nice` keeps its threads that much lower.
    errno = 0;
    int base = ::getpriority(PRIO_PROCESS, (id_t)::getpid());
    if (errno != 0) base = 0;
    int nice;
    if (priority < 0)
        nice = 19;
    else if (priority == 0)
        nice = 5;
    else if (priority == 1)
        nice = 0;
    else if (priority == 2)
        nice = -10;
    else
        return;
    ::setpriority(PRIO_PROCESS, (id_t)tid, std::clamp(base + nice, -20, 19));
}
