// ProcessState: what the runner process keeps for its whole life.
//
// One record, g_ProcessState, made before anything else runs and kept across
// the passes of the restart loop: the main thread (window events are pumped
// only there), the program's path, the command line of the current pass, the
// game file path, the quit request, the restart flag, and the sleep margin of
// the frame wait with the timer period that lowered it.
//
// The running flag and the exit code are the frame loop's (g_Running and
// g_ExitCode); this record does not copy them.
//
// Sleep margin: the milliseconds at the end of every frame wait that are spun
// (with the window's events pumped) rather than slept. Default 10. Written,
// in this order within a pass, by "-sleepmargin", by the timer period, by the
// SleepMargin key of "options.ini" (unless "-sleepmargin" was given) and last
// by the game's "@@SleepMargin" constant; the last write wins. Every write
// goes straight to the frame wait (Timing_SetSleepMargin).
//
// Timer period: Linux has no process-wide scheduler resolution to raise; its
// sleeps already wake within well under a millisecond. The runner therefore
// takes a period of 1 ms as granted: setting it lowers the margin to 1 ms
// (when the margin was larger) and remembers the margin it replaced, which
// unsetting it restores. Nothing is printed.
#pragma once

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

struct IniOptions;

struct ProcessState {
    std::thread::id mainThread;             // set first thing by ProcessState_RecordMainThread
    std::string executablePath;             // absolute; "" until computed
    std::vector<std::string> commandTokens; // the command line of the current pass, split
    std::string gameFilePath;               // absolute once set; "" until found
    bool quitRequested = false;             // a quit event was taken off the queue
    bool restart = false;                   // cleared at the top of each pass; set only by Runner_PrepareRestart
    bool timerPeriodSet = false;
    uint32_t timerPeriod = 0;               // milliseconds
    int32_t savedSleepMargin = 10;          // the margin the timer period replaced
    int32_t sleepMargin = 10;               // see above
};

extern ProcessState g_ProcessState;

// Back to a fresh process (tests).
void ProcessState_Reset();

// Takes the calling thread as the main thread.
void ProcessState_RecordMainThread();
// True on the main thread (and before one is recorded).
bool ProcessState_IsMainThread();

// The sleep margin (milliseconds; a negative value is taken as 0).
void Runner_SetSleepMargin(int32_t milliseconds);
int32_t Runner_GetSleepMargin();

// Timer period: see above. A period of 0 or less only unsets the current one.
void Runner_SetTimerResolution(int32_t period);
// The period set, or -1 when none.
int32_t Runner_GetTimerResolution();
// The shortest period the platform grants (1 ms).
int32_t Runner_MinimumTimerPeriod();

// The platform keys of "options.ini": [Windows] VertexBufferMethod (unless
// "-multivb" or "-novb"), AlternateSyncMethod (unless "-manualvsync"),
// SleepMargin (unless "-sleepmargin"; 0 when 0 or negative), and [DEFAULT]
// Debug, which acts as "-debug" does.
void Runner_ApplyPlatformOptions(const IniOptions& options);
// The game's "@@SleepMargin" constant, when it has one (after the game data is read).
void Runner_ApplyGameSleepMargin();

// The program's own path ("/proc/self/exe"), computed once.
const std::string& Runner_GetExecutablePath();
// Its folder, with a trailing '/'.
std::string Runner_GetExecutableFolder();

// End of a pass. When an exit game was named, the next pass's command line
// becomes "-game" and that path and the restart flag is set; in any case the
// exit game path, the save folder, the window caption and the error state
// are forgotten.
void Runner_PrepareRestart();
