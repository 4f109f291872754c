// Frame timing and present.
//
// Each frame is opened (Graphics_StartFrame: the scene begins, the screen
// target becomes render target 0) and closed (Graphics_EndFrame: the batch is
// flushed and the frame is presented, or only waited out). Between the frame
// loop's own pacing and the present sits the frame-rate wait: it sleeps until
// 1.5 ms before the frame's deadline, then waits for the display's vertical
// blank, keeping the last 60 waits so that it can fall back to sleep-based
// timing when the display does not deliver regular blanks. After each present
// the refresh rate is measured again.
#pragma once

#include <cstdint>

struct FrameTiming {
    uint8_t vsync = 1;            // present with a sync interval of 1
    uint8_t sleepTiming = 0;      // timing method 0 (sleep) rather than 1 (vertical blanks)
    uint8_t vsyncFallback = 0;    // vertical-blank timing proved unusable
    float refreshRate = 60.0f, compositorRate = 60.0f;
    int32_t targetFrameRate = 60;  // written by the frame loop (the room speed)
    int32_t vblanksPerFrame = 1;   // written by the frame loop
    int64_t frameStart = -1, previousFrameStart = -1, timingCarry = 0;  // microseconds
    int64_t vblankWaits[60] = {};
    int32_t waitWrite = 0, waitRead = 0, longWaits = 0;
    int32_t lastMonitor = -1;
    int64_t presentWaitTime = 0, presentTime = 0;
    // Set by the frame loop when the sleep paces: the time (Timing_Time)
    // before which the present waits, doing idle work; 0 for none. The
    // present that waits clears it.
    int64_t presentDeadline = 0;
    int32_t sceneBegun = 0;
    bool windowShown = false;
};
extern FrameTiming g_FrameTiming;

// What the debug overlay drawn over each frame shows: 1 menu bar, 2
// frame-rate line and timing bars, 8 menu expanded, 16 audio information, 32
// the audio sound list, 128 the texture view. "-debug" sets 2, "-audiodebug"
// adds 16.
extern int32_t g_DebugOverlayFlags;

bool Graphics_StartFrame();
bool Graphics_EndFrame(bool present);
void Graphics_BeginScene();
void Graphics_EndScene();
bool Graphics_FrameTimeWait();
void Graphics_Present();
void Graphics_SetVsync(bool on);
// The frame loop's part of the timing, once per frame: the target frame rate
// (the room speed) and, while vertical-blank timing is in use, how many blanks
// one game frame spans: the whole number w when the refresh rate over the game
// speed lies within 0.1 of a w below 5 (at least 1 with vsync), else 1 with
// vsync and 0 without.
void Graphics_SetFrameRate(int32_t gameSpeed);
// 0 sleep-based, 1 vertical-blank counting; other values are ignored.
void Graphics_SetTimingMethod(int32_t method);
int32_t Graphics_GetTimingMethod();
// Readies the screen target for presenting. When it fills the swap chain's
// buffer one to one it becomes the chain's present source and nothing is
// drawn; otherwise it is drawn into the buffer as one textured quad, with
// blending, alpha test, culling and depth off, and matrices, states, viewport
// and the render-target stack are restored.
void Graphics_PresentBlit();
// Shows the screen target on the window again, in the middle of a frame if
// need be (a dialog of another process holds the frame loop): no frame
// timing, no wait for a blank, the render target and state as they were.
// Nothing before the window's first present.
void Graphics_PresentAgain();

// Writes the screen target (the last frame drawn) as a PNG file; false when
// there is no frame or the file cannot be written.
bool Graphics_SaveScreenshot(const char* path);
// When the test-only switch KV_SCREENSHOT=path.png is set, writes the last
// frame there. The runner calls it once, after the last frame.
bool Graphics_WriteScreenshotFromEnvironment();
