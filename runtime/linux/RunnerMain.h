// RunnerMain: the runner program's entry on Linux.
//
// Runner_Main is the whole life of the process: record the main thread, move
// folder-encoded files, then the restart loop. Each pass finds "data.win"
// beside the program (unless "-game" names another file), parses the command
// line, installs crash handling when minidumps are on, takes a timer period,
// runs the start-up sequence with the window, splash and graphics steps this
// module provides, drives the frame loop (pumping window events after each
// frame) until the game ends, and shuts everything down. A game that named a
// follow-up game with "-exit" starts another pass with "-game" and that file.
// The exit code is the game's own (game_end's code, or 1 after an aborting
// error or a game that could not be loaded).
//
// Test-only switches from the environment:
//   KV_HEADLESS=1        no window (the graphics run on an EGL surfaceless context)
//   KV_FRAMES=N          the game ends after N frames with exit code 0
//   KV_SCREENSHOT=path   the last frame drawn is written there as PNG
//   KV_SCREENSHOT_AT=N,M frames N, M, ... are written beside it as path_N.png, path_M.png
//   KV_INPUT=path        recorded input fed from frame 0 (through g_RunnerInputPlayback)
//   KV_FRAME_LOG=path    a line per frame: its interval, the process's CPU time, the room
//   KV_FRAME_TRACE=path  a line per frame of 40 ms or more: what ran in it (core/FrameTrace.h)
//   KV_VISIBILITY=path   the boxes of the last frame's controls and texts are written there
//   KV_CHECKPOINT=NAME:FRAME  the run serves copies of itself from that frame (RunnerCheckpoint.h)
// A KV_FRAMES that is not a count or a KV_INPUT that cannot be played ends
// the run before its first frame with kTestSwitchRefusedExitCode.
// "-headless" runs the start-up only, without the frame loop.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

int Runner_Main(int argc, char** argv);

// The remote debugger's switches: "-debugger <port>" turns it on (port 0:
// the system chooses), "-debuggerwait" holds the start until a host has
// connected and sent its breakpoints. A port that is not a number from 0 to
// 65535 leaves the debugger off and says so. Answers false for such a port.
bool Runner_ReadDebuggerSwitches(const std::vector<std::string>& tokens);

// The pre-start initialisation of every pass (the overlay's figures, the
// message pump of precise sleeps, one pump). False stops the process with 0.
bool Runner_PreInit();

// The frame loop's graphics stages as the runner installs them: start a
// frame; end it, then tell the loop whether presenting paced the frame (the
// loop sleeps to the room speed when it did not).
void Runner_InstallGraphicsStages();

// Folder-encoded file names: every plain file directly in folder whose name
// holds '@' is moved into the folders the name encodes ("a@b@f.txt" becomes
// "a/b/f.txt"), creating them. Hidden files (leading '.'), read-only files,
// links and folders are left alone, and so is a name that would not stay
// inside folder: one with an empty, "." or ".." part, or a '\' in it. A file
// whose target exists already is not moved. Answers the number moved.
int32_t Runner_MoveFolderEncodedFiles(const std::string& folder);

// KV_FRAMES as a frame count; -1 when unset, kFrameLimitRefused (said on
// stderr) when it is not a count.
constexpr int64_t kFrameLimitRefused = -2;
int64_t Runner_FrameLimitFromEnvironment();
// KV_UNPACED=1: a test run's frames follow each other with no sleep between
// them (a play script counts frames, not seconds).
bool Runner_UnpacedFromEnvironment();
// KV_SEED=N (0 to 4294967295): the run's random numbers repeat. The
// generator is seeded with N before the game starts and every `randomize`
// takes the next seed of a sequence derived from N instead of the clock.
// Unset or empty leaves the run on the clock; a value that is not a seed is
// said on stderr and the run goes on unseeded. Answers whether it seeded.
bool Runner_SeedFromEnvironment();

// The exit code of a run whose KV_FRAMES is not a count or whose KV_INPUT
// cannot be played back (a missing file, a line the script reader refuses):
// no frame is played.
constexpr int kTestSwitchRefusedExitCode = 2;
// The frame log of KV_FRAME_LOG (off when path is null or empty): a line a
// frame of its number, its interval, the process's CPU in it, the room, the
// pages decoded in place, the time on page setups, the frame's end on the
// monotonic clock, the main thread's own CPU in it and its time ready to
// run but waiting for its core, and its CPU time inside the device's draw
// calls (microseconds).
class FrameLog {
public:
    explicit FrameLog(const char* path);
    ~FrameLog();
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;
    void Frame();

private:
    static void Now(int64_t* wall, int64_t* cpu, int64_t* mainCpu, int64_t* mainWait);
    FILE* file_ = nullptr;
    int64_t frame_ = 0, wall_ = 0, cpu_ = 0, decodes_ = 0, pageMicros_ = 0, mainCpu_ = 0, mainWait_ = 0, drawMicros_ = 0;
};
