// The call-tree profiler's markers. While the profiler collects, every
// profiled stretch of runner work, builtin call and script call opens and
// closes a marker; time under each (kind, id) is summed in a tree that
// follows the nesting. The profiler itself (loop/Profiler.h) turns the
// collection on frame by frame and reports the tree.
// Main thread only; times are microseconds of the runner's clock, with the
// profiler's own cost taken out.
#pragma once

#include <cstdint>
#include <vector>

constexpr int32_t PROFILE_KIND_BUILTIN = 0;
constexpr int32_t PROFILE_KIND_SCRIPT = 1;
constexpr int32_t PROFILE_KIND_STAGE = 6;
// Runner stages that profile themselves (kind PROFILE_KIND_STAGE), by the
// index of their name in the report.
enum ProfileStage : int32_t {
    PROFILE_STAGE_HANDLE_COLLISION = 0,
    PROFILE_STAGE_COLLISION_INSTANCE = 1,
    PROFILE_STAGE_COMPUTE_BOUNDING_BOX = 2,
    PROFILE_STAGE_PRECISE_COLLISION = 3,
    PROFILE_STAGE_HANDLE_STEP = 4,
    PROFILE_STAGE_HANDLE_INSTANCE_MOVEMENT = 5,
    PROFILE_STAGE_PHYSICS_WORLD_UPDATE = 6,
    PROFILE_STAGE_UPDATE_ACTIVE_LISTS = 7,
    PROFILE_STAGE_HANDLE_ALARM = 8,
    PROFILE_STAGE_HANDLE_MOUSE = 9,
    PROFILE_STAGE_HANDLE_OTHER = 10,
    PROFILE_STAGE_PARTICLES_UPDATE_ALL = 11,
    PROFILE_STAGE_DRAW_ROOM = 12,
    PROFILE_STAGE_DRAW_THE_ROOM = 13,
    PROFILE_STAGE_GRAPHICS_FLUSH = 14,
    PROFILE_STAGE_SPRITE_DRAW = 15,
    PROFILE_STAGE_SPRITE_DRAW_SIMPLE = 16,
    PROFILE_STAGE_SOUND_TICK = 17,
    PROFILE_STAGE_PROCESS_MESSAGES = 18,
    PROFILE_STAGE_MAINLOOP_PROCESS = 19,
    PROFILE_STAGE_ROOM_SPEED_SYNC = 20,
    PROFILE_STAGE_DO_A_STEP = 21,
    PROFILE_STAGE_ROUND_TRIP = 22,
    PROFILE_STAGE_PROFILE_CODE = 23,
    PROFILE_STAGE_TICK_DEBUGGER = 24,
    PROFILE_STAGE_START_FRAME = 25,
    PROFILE_STAGE_END_FRAME = 26,
    PROFILE_STAGE_COUNT = 27
};

// Read by every marker site before it calls in. The profiler's own switch
// is Profiler_SetActive, which also keeps the entry gate below.
extern bool g_ProfilingActive;
// The entry gate of compiled scripts: the self of the compiled code running
// now, with the top bit set while the profiler collects. A compiled script's
// entry compares it with the array owner, one test for both conditions of
// its slow path (an owner other than its self, a marker to open), and sorts
// out which on that path. Compiled code keeps its self part (wherever it
// changes its self); the profiler's switch keeps the top bit.
extern intptr_t g_EntryGate;
constexpr intptr_t kEntryGateProfiling = INTPTR_MIN;
inline void Profiler_SetActive(bool on) {
    g_ProfilingActive = on;
    g_EntryGate = (g_EntryGate & ~kEntryGateProfiling) | (on ? kEntryGateProfiling : 0);
}
// The compiled routine whose script marker its caller has just opened (the
// code runner's marker, the compiled-call path's): the routine's own entry
// takes the mark and opens no second one. Null when no call is on its way.
extern const void* g_ProfileMarkedRoutine;

void Profiler_BeginMarker(int32_t kind, int32_t id);
void Profiler_EndMarker();
// While suspended no frame collects (the program stands still in the debugger).
void Profiler_SetSuspended(bool on);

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

// The tree the markers build; the profiler reads it, and resets it between
// frames and reports.
struct ProfileMarker {
    int32_t kind, id, node;
    int64_t start;
};

struct ProfileNode {
    uint32_t key = 0;  // kind in the top four bits, id in the low 28
    uint64_t count = 0, total = 0;
    int32_t firstChild = -1, nextSibling = -1;
    int32_t frameTime = 0;
};

struct ProfileTree {
    std::vector<ProfileMarker> markers;  // the open ones, innermost last
    std::vector<ProfileNode> nodes;      // node 0 is the root
    int32_t current = 0;
    uint64_t overhead = 0;               // the profiler's own time in the running frame
    bool suspended = false;
};
extern ProfileTree g_ProfileTree;

// Back to the root alone, with no marker open.
void ProfileTree_Reset();
// The profiler's clock: g_ProfilerHooks.now, else the runner's.
int64_t Profiler_Now();
