// The runner's spine: start-up, the paced frame and the frame's stages.
//
// The runner program calls Runner_Startup once per pass, then Run_TimedFrame
// while g_Running is set, then Run_EndGame and Runner_ShutdownGame. A pass
// that ends with a restart request is run again in the same process:
// Runner_ShutdownGame leaves nothing of the previous pass behind.
//
// One frame (Run_TimedFrame): measure the clock, choose the frame rate, wait
// out the rest of the frame (sleep, or leave it to the vertical blank through
// the swap interval), then under the frame lock run the audio frame and the
// frame's work (Run_Frame: input, Run_Update with its event stages, drawing,
// scrolling, a collection slice), present, and act on PendingRoom. A room
// change asked for during the frame is acted on at its end; the picture of
// such a frame is not presented.
//
// Every stage is a direct call into the module that owns it (Run_Frame and
// Run_Update list them in order); only the window and the presentation of a
// frame belong to the runner program, which plugs them in through
// g_RunnerPlatform. Without them (headless tests) a frame draws into no
// window.
#pragma once

#include <cstdint>
#include <type_traits>

// ---- What the runner program plugs in --------------------------------------
struct RunnerPlatformHooks {             // filled by the runner program; all may be null (headless tests)
    bool (*createWindow)(int width, int height);  // "Create Window" step; false = failure
    void (*processMessages)();            // pump window messages
    void (*showSplash)();                 // "Splash!" step (skipped when headless)
    bool (*initGraphics)(int width, int height);  // null = no graphics (headless), not a failure
    void (*startFrame)();                 // before the frame's work
    void (*endFrame)(bool present, int32_t swapInterval);  // after it: present (or not) the picture
    // What draw_highscore needs of the text module (Runner_InstallModules
    // fills them); null: the table is not drawn.
    void (*drawText)(float x, float y, const char* text) = nullptr;
    float (*textWidth)(const char* text) = nullptr;
};
extern RunnerPlatformHooks g_RunnerPlatform;

extern bool g_Running;                   // the running flag
extern int g_ExitCode;                   // game_end's code, returned by main (int32_t)

bool Runner_Startup(const char* gameFile);  // false when the game could not load (message already printed)
int32_t Run_TimedFrame();                // one paced frame; returns the frame rate for the next one
void Runner_ShutdownGame();              // frees everything the pass made
int64_t Run_FrameCount();                // frames run by Run_TimedFrame since start-up
// The frame lock ("g_pBufferMutex"): work that must not overlap a frame's
// work (the asynchronous buffer operations) takes it.
struct Mutex;
Mutex* Run_FrameLock();

// ---- Start-up steps ----------------------------------------------------------
// The start-up sequence from the second chunk pass on, for a game whose data
// file is already loaded through both passes (tests, tools): global variables,
// PrepareGame and Run_Start. False when preparation failed.
bool Runner_StartLoadedGame();
void Run_Start();
void Run_InitGame();
bool Game_Prepare();
// Registers the builtins of the loop, rooms, dispatch and run commands.
void Run_RegisterBuiltins();

// ---- Frame clock --------------------------------------------------------------
struct FrameClock {
    int64_t total = 0;       // microseconds summed over ticks while not paused
    int64_t lastTick = 0;    // runner clock at the last tick
    bool paused = false;
    double fixedRate = 0;    // frames per second; 0 or less follows real time
    int64_t lastDelta = 0;   // microseconds between the last two ticks
};
extern FrameClock g_GameClock;
void FrameClock_Tick(FrameClock* clock);
void FrameClock_TickAt(FrameClock* clock, int64_t now);  // Tick with the clock reading given
double FrameClock_GetFPS(const FrameClock* clock);
void FrameClock_SetFPS(FrameClock* clock, double rate);
void FrameClock_Reset(FrameClock* clock);

// ---- Pacing arithmetic (pure) ------------------------------------------------
// Microseconds to wait: 0 without rate-based pacing, else 1e6 / rate less
// the elapsed time, clamped to 0 … 1e6 (single precision).
int64_t Pacing_WaitMicros(bool rateBased, int32_t rate, int64_t elapsed);
// The swap interval when the vertical blank paces: the vsync setting (0/1),
// raised to the number of blanks per frame when the refresh rate is within
// 0.1 of a multiple (below 5) of the frame rate, in which case *waitCleared
// is set (the present blocks instead of the sleep).
int32_t Pacing_SwapInterval(bool vsyncRequested, bool rateBased, float refreshRate, int32_t rate,
                            bool* waitCleared);
// When the sleep paces, the frame's picture is shown at a steady time: the
// previous frame's present time plus one period, so frames of unequal work
// still follow each other a period apart. A frame that starts after that
// time (the first, or one behind by a whole period) is shown as soon as it
// is drawn, and the times go on from its start.
int64_t Pacing_PresentTarget(int64_t previousTarget, int64_t period, int64_t frameStart);

struct PacingSettings {
    bool pacingOn = true;
    bool sleepTiming = false;     // display_set_timing_method(0)
    bool vsyncRequested = true;
    bool vsyncFallback = false;
    float refreshRate = 60.0f;
    // A test run's frames follow each other at once: the loop still does its
    // idle work in the wait (deferred frees, the display's and the texture
    // maker's), but sleeps out none of what is left.
    bool sleepless = false;
};
extern PacingSettings g_Pacing;

// Frame timing state read by the builtin variables.
struct RunFrameTiming {
    int64_t frameStart = 0, workStart = 0, secondStart = 0;
    int32_t framesThisSecond = 0;
    int32_t fps = 0;
    float fpsReal = 0;
    int32_t rate = 60;
    int32_t swapInterval = 0;
    double wallSeconds = 0;
    int64_t deltaTime = 0;        // microseconds between the last two frame starts (a period when sleepless)
    int64_t lastMarker = 0;
    int64_t drawnFrames = 0;      // image index of the cursor sprite
    int64_t presentTarget = 0;    // when the sleep paces: the time this frame is shown at
};
extern RunFrameTiming g_RunTiming;

// ---- Frame pieces -------------------------------------------------------------
void Run_Frame();
void Run_Update();
// An asynchronous event (Other 60 … 75, never 65) on every instance of every
// object that has it, without the pending-room filter; the data map the
// asynchronous module built is current while it runs.
void Event_DispatchAsync(int32_t number);
// The event on every live instance of every object that has it (instances
// made meanwhile skipped).
void Run_PerformOnObjects(int32_t type, int32_t subtype);
// Visits every live instance, not skipped, of every object that has the
// event, under a stamp of its own (no stamp when no object has it).
class CInstance;
void Run_VisitWithEvent(int32_t type, int32_t subtype, void (*visit)(CInstance* inst, void* context), void* context);
template <typename Visit>
void Run_ForEachWithEvent(int32_t type, int32_t subtype, Visit&& visit) {
    using V = std::remove_reference_t<Visit>;
    Run_VisitWithEvent(type, subtype, [](CInstance* inst, void* c) { (*static_cast<V*>(c))(inst); }, &visit);
}
bool Run_HandlePendingRoom();
// Frees deferred objects within the budget; answers the budget left.
int64_t Run_FreeDeferredObjects(int64_t budgetMicros);
// The loop's work for a frame's wait, within `wait` microseconds: deferred
// frees, the display's and the texture maker's idle work. Returns what is
// left of the wait.
int64_t Run_IdleWork(int64_t wait);
// Queues an object whose release is deferred to the frame's idle time
// (list 0 … 25); it is deleted through its virtual destructor.
struct DeferredObject {
    virtual ~DeferredObject() = default;
    DeferredObject* deferredNext = nullptr;
};
void Run_DeferFree(int list, DeferredObject* object);
int32_t Run_DeferredCount();

// Frame hook of the rollback layer: replaces the frame's work when set.
using FrameHook = void (*)(void* context);
void Run_SetFrameHook(FrameHook hook, void* context);
void* Run_GetFrameHookContext();
void Run_HookCollectorMarker(void* context);
void Run_HookInputStage(void* context);
void Run_UpdateForHook(void* context);
void Run_HookDrawStage(void* context);
void Run_HookCollectStage(void* context);
bool Run_HookHandlePendingRoom(void* context);

