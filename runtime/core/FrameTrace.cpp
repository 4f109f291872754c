#include "runtime/core/FrameTrace.h"

#include <dirent.h>
#include <pthread.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

bool g_FrameTraceOn = false;

namespace {

constexpr int64_t kLongFrameMicros = 40000;
// Threads under this much CPU in a long frame are left off its line.
constexpr int64_t kThreadShownMicros = 500;

struct TracedThread {
    std::string name;
    int64_t ranNanos = 0;
    bool seen = false;
};

struct FrameTraceState {
    FILE* file = nullptr;
    pthread_t owner{};  // the main thread: the one that opened the trace
    int64_t longMicros = kLongFrameMicros;
    int64_t wall = 0, cpu = 0, system = 0, minorFaults = 0, majorFaults = 0;
    std::vector<const char*> names;
    std::vector<int64_t> micros;
    std::vector<int32_t> counts;
    std::map<int, TracedThread> threads;  // by thread id
    int process = 0;                      // the process's first thread, and its name
    std::string processName;
};

FrameTraceState& Trace() {
    static FrameTraceState s;
    return s;
}

int64_t Micros(const timeval& t) { return (int64_t)t.tv_sec * 1000000 + t.tv_usec; }

// The name of thread `id` of the process ("" where it cannot be read).
std::string Comm(int id) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/comm", id);
    char name[32] = {};
    if (FILE* c = std::fopen(path, "r")) {
        if (!std::fgets(name, sizeof name, c)) name[0] = 0;
        std::fclose(c);
    }
    name[std::strcspn(name, "\n")] = 0;
    return name;
}

// The nanoseconds each of the process's threads has run, from the
// scheduler's figures; answers each thread's CPU since the last reading in
// `ran` (by name, threads of one name summed), for threads seen before.
void ReadThreads(FrameTraceState& s, std::map<std::string, int64_t>* ran) {
    for (auto& [id, t] : s.threads) t.seen = false;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* e = readdir(dir)) {
            int id = std::atoi(e->d_name);
            if (id <= 0) continue;
            char path[64];
            std::snprintf(path, sizeof path, "/proc/self/task/%d/schedstat", id);
            FILE* f = std::fopen(path, "r");
            if (!f) continue;
            unsigned long long nanos = 0;
            bool read = std::fscanf(f, "%llu", &nanos) == 1;
            std::fclose(f);
            if (!read) continue;
            auto [it, fresh] = s.threads.try_emplace(id);
            TracedThread& t = it->second;
            t.seen = true;
            // A thread names itself once it runs, and until then shows the
            // name of the thread that made it (the program's, mostly): its
            // name is read again while it has none of its own yet.
            if (fresh || t.name.empty() || (id != s.process && t.name == s.processName))
                t.name = Comm(id);
            int64_t delta = fresh ? (int64_t)nanos : (int64_t)nanos - t.ranNanos;
            t.ranNanos = (int64_t)nanos;
            if (ran && delta > 0) (*ran)[t.name.empty() ? std::string("?") : t.name] += delta;
        }
        closedir(dir);
    }
    for (auto it = s.threads.begin(); it != s.threads.end();) it = it->second.seen ? std::next(it) : s.threads.erase(it);
}

void ReadProcess(int64_t* wall, int64_t* cpu, int64_t* system, int64_t* minor, int64_t* major) {
    *wall = FrameTrace_Now();
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    *cpu = Micros(u.ru_utime) + Micros(u.ru_stime);
    *system = Micros(u.ru_stime);
    *minor = u.ru_minflt;
    *major = u.ru_majflt;
}

}  // namespace

int64_t FrameTrace_Now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
}

bool FrameTrace_Open(const char* path) {
    FrameTrace_Close();
    if (!path || !*path) return false;
    FrameTraceState& s = Trace();
    s.file = std::fopen(path, "w");
    if (!s.file) {
        std::fprintf(stderr, "KV_FRAME_TRACE: cannot write %s\n", path);
        return false;
    }
    s.longMicros = kLongFrameMicros;
    if (const char* ms = std::getenv("KV_FRAME_TRACE_MS")) {
        char* end = nullptr;
        long v = std::strtol(ms, &end, 10);
        if (*ms && !*end && v > 0 && v < 100000) s.longMicros = (int64_t)v * 1000;
        else std::fprintf(stderr, "KV_FRAME_TRACE_MS=%s is not a number of milliseconds: 40 it is\n", ms);
    }
    std::fprintf(s.file, "# frames of %lld ms or more (interval or the process's CPU): frame room interval_ms cpu_ms "
                         "system_ms faults major_faults | threads' CPU ms | the main thread's noted work: name count ms\n",
                 (long long)(s.longMicros / 1000));
    s.owner = pthread_self();
    s.process = (int)getpid();
    s.processName = Comm(s.process);
    ReadProcess(&s.wall, &s.cpu, &s.system, &s.minorFaults, &s.majorFaults);
    ReadThreads(s, nullptr);
    g_FrameTraceOn = true;
    return true;
}

void FrameTrace_Close() {
    FrameTraceState& s = Trace();
    g_FrameTraceOn = false;
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.names.clear();
    s.micros.clear();
    s.counts.clear();
    s.threads.clear();
}

void FrameTrace_Note(const char* what, int64_t micros) {
    if (!g_FrameTraceOn) return;
    FrameTraceState& s = Trace();
    // Other threads' work shows in their own CPU on the frame's line.
    if (!pthread_equal(pthread_self(), s.owner)) return;
    for (size_t i = 0; i < s.names.size(); ++i)
        if (s.names[i] == what) {
            s.micros[i] += micros;
            ++s.counts[i];
            return;
        }
    s.names.push_back(what);
    s.micros.push_back(micros);
    s.counts.push_back(1);
}

void FrameTrace_EndFrame(int64_t frame, int32_t room) {
    FrameTraceState& s = Trace();
    if (!g_FrameTraceOn || !s.file) return;
    int64_t wall, cpu, system, minor, major;
    ReadProcess(&wall, &cpu, &system, &minor, &major);
    std::map<std::string, int64_t> ran;
    ReadThreads(s, &ran);
    int64_t interval = wall - s.wall, used = cpu - s.cpu;
    if (interval >= s.longMicros || used >= s.longMicros) {
        std::fprintf(s.file, "%lld %d %.1f %.1f %.1f %lld %lld |", (long long)frame, (int)room, interval / 1000.0,
                     used / 1000.0, (system - s.system) / 1000.0, (long long)(minor - s.minorFaults),
                     (long long)(major - s.majorFaults));
        for (const auto& [name, nanos] : ran)
            if (nanos >= kThreadShownMicros * 1000) std::fprintf(s.file, " %s=%.1f", name.c_str(), nanos / 1e6);
        std::fprintf(s.file, " |");
        for (size_t i = 0; i < s.names.size(); ++i)
            std::fprintf(s.file, " %s %d %.1f;", s.names[i], (int)s.counts[i], s.micros[i] / 1000.0);
        std::fprintf(s.file, "\n");
        std::fflush(s.file);
    }
    s.wall = wall;
    s.cpu = cpu;
    s.system = system;
    s.minorFaults = minor;
    s.majorFaults = major;
    s.names.clear();
    s.micros.clear();
    s.counts.clear();
}
