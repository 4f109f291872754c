// The paced frame: clock, frame rate, wait, the frame's work and the pending
// room code.
#include "runtime/loop/RunLoop.h"
#include "runtime/datafile/RoomData.h"
#include "runtime/debugger/RemoteDebugger.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>

#include "runtime/values/Exception.h"
#include "runtime/values/GC.h"
#include "runtime/input/IO_Main.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/datafile/Options.h"
#include "runtime/rooms/Room.h"
#include "runtime/loop/Profiler.h"
#include "runtime/loop/RunnerModules.h"
#include "runtime/loop/SaveGame.h"
#include "runtime/audio/Audio_Engine.h"
#include "runtime/video/Video.h"
#include "runtime/graphics/Display.h"
#include "runtime/graphics/Shader.h"
#include "runtime/graphics/Frame.h"
#include "runtime/graphics/TexturePrefetch.h"
#include "runtime/input/Gamepad.h"
#include "runtime/rooms/Room_Draw.h"
#include "runtime/timesources/TimeSource.h"
#include "runtime/datafile/GameHeader.h"
#include "runtime/core/Support_Various.h"
#include "runtime/extensions/Extension_Class.h"

RunnerPlatformHooks g_RunnerPlatform = {};
bool g_Running = false;
FrameClock g_GameClock;
PacingSettings g_Pacing;
RunFrameTiming g_RunTiming;

namespace {

int64_t g_FrameCount = 0;
FrameHook g_FrameHook = nullptr;
void* g_FrameHookContext = nullptr;

constexpr int DEFERRED_LISTS = 26;
struct DeferredList {
    DeferredObject* head = nullptr;
    DeferredObject* tail = nullptr;
};
DeferredList g_Deferred[DEFERRED_LISTS];

// Held from the audio frame to the end of the frame's work.
struct FrameLock {
    Mutex* lock;
    FrameLock() : lock(Run_FrameLock()) { Mutex_Lock(lock); }
    ~FrameLock() { Mutex_Unlock(lock); }
};

double WallSeconds() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

int32_t NextFrameRate() {
    if (g_GameHeader.IsVersionTwo()) {
        double rate = FrameClock_GetFPS(&g_GameClock);
        return rate >= 1 ? (int32_t)rate : 60;
    }
    if (g_RunRoom) return g_RunRoom->speed < 1 ? 1 : g_RunRoom->speed;
    return 60;
}

}  // namespace

int64_t Run_FrameCount() { return g_FrameCount; }

Mutex* Run_FrameLock() {
    static Mutex lock;
    static bool made = (Mutex_Create(&lock, "g_pBufferMutex"), true);
    (void)made;
    return &lock;
}

// A new pass starts with no frames, no hook and nothing deferred.
void RunLoop_ResetFrameState() {
    g_FrameCount = 0;
    g_FrameHook = nullptr;
    g_FrameHookContext = nullptr;
    Run_SetRollbackActive(false);
    Rollback_SetCurrentFrame(0);
    Rollback_SetConfirmedFrame(-1);
    Run_FreeDeferredObjects(INT64_MAX / 2);
}

// ---------------------------------------------------------------------------
// Frame clock

void FrameClock_TickAt(FrameClock* c, int64_t now) {
    int64_t next = c->fixedRate > 0 ? c->lastTick + (int64_t)(1000000.0 / c->fixedRate) : now;
    c->lastDelta = next - c->lastTick;
    c->lastTick = next;
    if (!c->paused) c->total += c->lastDelta;
}

void FrameClock_Tick(FrameClock* c) { FrameClock_TickAt(c, Timing_Time()); }

double FrameClock_GetFPS(const FrameClock* c) {
    if (c->fixedRate > 0) return c->fixedRate;
    if (c->lastDelta > 0) return 1000000.0 / (double)c->lastDelta;
    return 30;
}

void FrameClock_SetFPS(FrameClock* c, double rate) {
    c->fixedRate = rate;
    FrameClock_Reset(c);
}

void FrameClock_Reset(FrameClock* c) {
    c->total = 0;
    c->lastTick = c->fixedRate > 0 ? Timing_Time() : 0;
    c->lastDelta = 0;
    c->paused = false;
}

// ---------------------------------------------------------------------------
// Pacing arithmetic

int64_t Pacing_WaitMicros(bool rateBased, int32_t rate, int64_t elapsed) {
    if (!rateBased || rate <= 0) return 0;
    float wait = 1000000.0f / (float)rate - (float)elapsed;
    if (wait < 0) wait = 0;
    if (wait > 1000000.0f) wait = 1000000.0f;
    return (int64_t)wait;
}

int64_t Pacing_PresentTarget(int64_t previousTarget, int64_t period, int64_t frameStart) {
    if (previousTarget <= 0 || period <= 0) return frameStart;
    int64_t target = previousTarget + period;
    return target < frameStart ? frameStart : target;
}

int32_t Pacing_SwapInterval(bool vsyncRequested, bool rateBased, float refreshRate, int32_t rate,
                            bool* waitCleared) {
    int32_t interval = vsyncRequested ? 1 : 0;
    if (waitCleared) *waitCleared = false;
    if (!rateBased || rate <= 0) return interval;
    float m = refreshRate / (float)rate;
    float t = std::floor(m);
    float d = m - t;
    if (d > 1.0f - d) {
        t = std::ceil(m);
        d = 1.0f - d;
    }
    if (d < 0.1f && t < 5.0f) {
        if ((int32_t)t > interval) interval = (int32_t)t;
        if (waitCleared) *waitCleared = true;
    }
    return interval;
}

// ---------------------------------------------------------------------------
// Deferred frees

void Run_DeferFree(int list, DeferredObject* object) {
    if (!object) return;
    if (list < 0 || list >= DEFERRED_LISTS) list = 0;
    DeferredList& l = g_Deferred[list];
    object->deferredNext = nullptr;
    if (l.tail) l.tail->deferredNext = object;
    else l.head = object;
    l.tail = object;
}

int32_t Run_DeferredCount() {
    int32_t n = 0;
    for (DeferredList& l : g_Deferred)
        for (DeferredObject* o = l.head; o; o = o->deferredNext) ++n;
    return n;
}

int64_t Run_FreeDeferredObjects(int64_t budget) {
    int64_t start = Timing_Time();
    for (DeferredList& l : g_Deferred) {
        int count = 0;
        while (l.head) {
            DeferredObject* o = l.head;
            l.head = o->deferredNext;
            if (!l.head) l.tail = nullptr;
            delete o;
            // The clock is read only every eighth free.
            if (++count % 8 == 0 && Timing_Time() - start > budget) {
                int64_t left = budget - (Timing_Time() - start);
                return left > 0 ? left : 0;
            }
        }
    }
    int64_t left = budget - (Timing_Time() - start);
    return left > 0 ? left : 0;
}

// ---------------------------------------------------------------------------
// Frame hook

void Run_SetFrameHook(FrameHook hook, void* context) {
    g_FrameHook = hook;
    g_FrameHookContext = context;
}
void* Run_GetFrameHookContext() { return g_FrameHookContext; }

void Run_HookCollectorMarker(void*) {
    int64_t now = Timing_Time();
    g_RunTiming.deltaTime = g_RunTiming.lastMarker ? now - g_RunTiming.lastMarker : 0;
    // Frames run back to back (a test run) count frames, not seconds: each
    // lasts its period at the game's speed, so what the game times by
    // delta_time (the hub's play clock) comes out the same on every run of a
    // script, however loaded the machine.
    if (g_Pacing.sleepless && g_RunTiming.lastMarker && g_RunTiming.rate > 0)
        g_RunTiming.deltaTime = 1000000 / g_RunTiming.rate;
    g_RunTiming.lastMarker = now;
}

void Run_HookInputStage(void*) {
    Stage_InputStart();
}

void Run_UpdateForHook(void*) { Run_Update(); }

void Run_HookDrawStage(void*) {
    if (PendingRoom == PENDING_NONE) {
        Stage_TextureLoads();
        Room_RemoveDestroyedInstances(g_RunRoom, false);
        // Without a graphics device (a run with no graphics) nothing is drawn.
        if (GR_D3D_Device) {
            Room_DrawViews();
            Run_ProcessPendingInstances();
        }
    }
    Room_ScrollBackgrounds(g_RunRoom);
    Video_Update();
    Run_ProcessPendingInstances();
    ++g_RunTiming.drawnFrames;
}

void Run_HookCollectStage(void*) {
    if (PendingRoom == PENDING_NONE) GC_Collect(-1);
}

bool Run_HookHandlePendingRoom(void*) { return Run_HandlePendingRoom(); }

// ---------------------------------------------------------------------------
// The frame

namespace {
void FrameStages() {
    Run_HookCollectorMarker(nullptr);
    Game_ApplyQueuedLoad();
    Run_HookInputStage(nullptr);
    // A game that freezes while its window is inactive keeps reading input
    // and runs nothing else until the window is active again.
    if (g_GameOptions.freezeWhenInactive && !g_DisplayShared.focus) return;
    Profiler_BeginStep();
    Run_Update();
    Profiler_EndStep();
    if (PendingRoom != PENDING_NONE) return;
    Run_HookDrawStage(nullptr);
    Run_HookCollectStage(nullptr);
}
}  // namespace

void Run_Frame() {
    if (g_FrameHook) {
        g_FrameHook(g_FrameHookContext);
        return;
    }
    ProfileScope marker(PROFILE_KIND_STAGE, PROFILE_STAGE_MAINLOOP_PROCESS);
    FrameStages();
}

namespace {
// The profiler's frame spans the paced frame, however it ends.
struct ProfiledFrame {
    ProfiledFrame() { Profiler_BeginFrame(); }
    ~ProfiledFrame() { Profiler_EndFrame(); }
    ProfiledFrame(const ProfiledFrame&) = delete;
    ProfiledFrame& operator=(const ProfiledFrame&) = delete;
};
}  // namespace

bool Run_HandlePendingRoom() {
    int32_t code = PendingRoom;
    switch (code) {
        case PENDING_QUIT:
        case PENDING_END_GAME:
            g_Running = false;
            return true;
        case PENDING_LOAD_GAME:
            PendingRoom = PENDING_NONE;
            IO_ResetState();
            Game_ApplyQueuedLoad();
            return false;
        case PENDING_RESTART:
            Run_EndGame();
            // A restarted game draws as a new one does: a shader the game
            // left current (its palette swap, whose palette image the new
            // game has not handed it) would draw every pixel of the first
            // rooms in one colour.
            Shader_SetPending(nullptr);
            Shader_ApplyIfPending();
            Extension_Finalize();
            Gamepad_ReportConnected();
            Run_InitGame();
            return false;
        case PENDING_NONE:
            return false;
        default:
            if (RemoteDebugger_IsConnected()) {
                std::string text = std::string("Room switch from ") + (g_RunRoom ? g_RunRoom->name : "<none>") +
                                   " to " + Room_GetName(code);
                RemoteDebugger_AddMessage(2, text.c_str());
            }
            Run_SwitchRoom(code);
            return false;
    }
}

int64_t Run_IdleWork(int64_t wait) {
    if (wait > 0) wait = Run_FreeDeferredObjects(wait);
    if (wait > 0) wait = Display_IdleTime(wait);
    if (wait > 0) wait = TexturePrefetch_IdleTime(wait);
    return wait > 0 ? wait : 0;
}

namespace {

// The wait of a sleep-paced frame whose present did not take it.
void WaitForPresentTime() {
    int64_t deadline = g_FrameTiming.presentDeadline;
    g_FrameTiming.presentDeadline = 0;
    if (deadline <= 0) return;
    int64_t left = Run_IdleWork(deadline - Timing_Time());
    if (left > 0) Timing_Sleep(left, true);
}

}  // namespace

int32_t Run_TimedFrame() {
    try {
        RunFrameTiming& t = g_RunTiming;
        int64_t previousStart = t.frameStart;
        t.frameStart = Timing_Time();
        if (t.workStart > t.frameStart || t.workStart == 0) t.workStart = t.frameStart;
        if (previousStart) TimeSource_AddRealTime(t.frameStart - previousStart);
        ProfiledFrame profiled;

        bool rateBased = true;
        int32_t rate = 60;
        if (g_GameHeader.IsVersionTwo()) {
            FrameClock_Tick(&g_GameClock);
            if (g_GameClock.fixedRate > 0) rate = (int32_t)FrameClock_GetFPS(&g_GameClock);
            else rateBased = false;
        } else if (g_RunRoom) {
            if (g_RunRoom->speed < 1) g_RunRoom->speed = 1;
            rate = g_RunRoom->speed;
        }
        t.rate = rate;
        t.wallSeconds = WallSeconds();

        int64_t elapsed = t.frameStart - t.workStart;
        int64_t wait = Pacing_WaitMicros(rateBased, rate, elapsed);
        // Paced by the sleep, the frame waits before its present rather than
        // here, so each picture is shown a period after the last whatever
        // the frames' work; the idle work moves with the wait.
        bool presentPaced = g_Pacing.pacingOn && (g_Pacing.sleepTiming || g_Pacing.vsyncFallback) &&
                            !g_Pacing.sleepless && rateBased && rate > 0;
        if (presentPaced) {
            t.presentTarget = Pacing_PresentTarget(t.presentTarget, (int64_t)(1000000.0f / (float)rate), t.frameStart);
            g_FrameTiming.presentDeadline = t.presentTarget;
            wait = 0;
        } else {
            t.presentTarget = 0;
            g_FrameTiming.presentDeadline = 0;
        }
        if (g_Pacing.pacingOn) {
            ProfileScope sync(PROFILE_KIND_STAGE, PROFILE_STAGE_ROOM_SPEED_SYNC);
            if (!g_Pacing.sleepTiming && !g_Pacing.vsyncFallback) {
                bool cleared = false;
                t.swapInterval = Pacing_SwapInterval(g_Pacing.vsyncRequested, rateBased, g_Pacing.refreshRate, rate,
                                                     &cleared);
                if (cleared) wait = 0;
            }
            if (wait > 0) wait = Run_IdleWork(wait);
            if (wait > 0 && !g_Pacing.sleepless) Timing_Sleep(wait, true);
        }
        if (!g_Running) return 60;

        t.workStart = Timing_Time();
        if (t.secondStart > t.workStart || t.secondStart == 0) t.secondStart = t.workStart;
        if (t.workStart / 1000000 > t.secondStart / 1000000) {
            t.fps = t.framesThisSecond;
            t.framesThisSecond = 0;
            t.secondStart = t.workStart;
        }
        ++t.framesThisSecond;
        ++g_FrameCount;

        FrameLock lock;
        {
            ProfileScope sound(PROFILE_KIND_STAGE, PROFILE_STAGE_SOUND_TICK);
            Audio_Tick();
        }
        if (RemoteDebugger_IsHalted()) {
            // Held by the debugger: no game frame, only its requests.
            RemoteDebugger_Update();
            WaitForPresentTime();
            return NextFrameRate();
        }
        if (g_RunnerPlatform.startFrame) {
            ProfileScope start(PROFILE_KIND_STAGE, PROFILE_STAGE_START_FRAME);
            g_RunnerPlatform.startFrame();
        }
        Run_Frame();
        if (g_RunnerPlatform.endFrame) {
            ProfileScope end(PROFILE_KIND_STAGE, PROFILE_STAGE_END_FRAME);
            g_RunnerPlatform.endFrame(PendingRoom < 0, t.swapInterval);
        }
        // A frame that presented nothing (a room's last, no device) waits
        // out its time here.
        WaitForPresentTime();
        {
            ProfileScope debugger(PROFILE_KIND_STAGE, PROFILE_STAGE_TICK_DEBUGGER);
            RemoteDebugger_Update();
        }
        bool roomChange = PendingRoom != PENDING_NONE;
        if (Run_HandlePendingRoom()) return 60;
        if (roomChange) RemoteDebugger_RestoreBreakpoints();
    } catch (const QVKIVException& e) {
        Exception_HandleUncaught(&e.value);
    }
    return NextFrameRate();
}
