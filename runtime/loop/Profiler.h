// The call-tree profiler. While it collects, every profiled stretch of
// runner work, builtin call and script call opens and closes a marker; time
// under each (kind, id) is summed in a tree that follows the nesting. The
// results go to the remote debugger as a block and to a text report written
// every so many seconds and at the end of the run ("-profiledump").
// Main thread only; times are microseconds of the runner's clock, with the
// profiler's own cost taken out.
#pragma once

#include <cstdint>
#include <string>

class IBuffer;

constexpr int32_t PROFILE_KIND_BUILTIN = 0;
constexpr int32_t PROFILE_KIND_SCRIPT = 1;
constexpr int32_t PROFILE_KIND_STAGE = 6;
constexpr int32_t PROFILE_STAGE_DO_A_STEP = 21;

// Read by every marker site before it calls in.
extern bool g_ProfilingActive;

void Profiler_Init(const char* dumpFile, int32_t dumpIntervalSeconds);
// Profiler_Init as the game enters its main loop: not for games whose header
// disables debugging (false then). An empty file name means no report file.
bool Profiler_StartRun(const char* dumpFile, double dumpIntervalSeconds);
void Profiler_BeginFrame();
void Profiler_EndFrame();
void Profiler_BeginStep();
void Profiler_EndStep();
void Profiler_BeginMarker(int32_t kind, int32_t id);
void Profiler_EndMarker();
void Profiler_SetEnabled(bool on);
void Profiler_SetSuspended(bool on);
void Profiler_WriteToBuffer(IBuffer* buffer);
// The report text as the dump file holds it.
std::string Profiler_Report();
bool Profiler_DumpToFile();
void Profiler_EndRun();
void Profiler_Shutdown();

// Names the report needs: the game file, builtins and scripts by index,
// and the clock (a test can drive it).
struct ProfilerHooks {
    const char* (*gameFile)() = nullptr;
    const char* (*builtinName)(int32_t index) = nullptr;
    const char* (*scriptName)(int32_t index) = nullptr;
    int64_t (*now)() = nullptr;
    bool streamRecording = false;  // the frame stream the debugger reads
};
extern ProfilerHooks g_ProfilerHooks;

// A marker for a scope, when profiling is active.
struct ProfileScope {
    bool open;
    ProfileScope(int32_t kind, int32_t id) : open(g_ProfilingActive) {
        if (open) Profiler_BeginMarker(kind, id);
    }
    ~ProfileScope() {
        if (open) Profiler_EndMarker();
    }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;
};
