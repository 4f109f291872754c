// RunnerGraphics: the runner program's graphics steps.
//
// Kept apart from the program's main so that the display's frame timing and
// the frame loop's timing never meet in one file.
#pragma once

// The start-up "Init Graphics" step on the main window: the display with the
// header's flags, the debug overlay in the graphics frame, and the frame
// loop's graphics stages. False when the device cannot be made; a headless
// run then goes on without graphics (and says so).
bool RunnerGraphics_Init(int width, int height);
// Writes the last frame drawn when KV_SCREENSHOT asks for it.
void RunnerGraphics_WriteScreenshot();
// After frame `frame` (counted from 1) of the loop: when KV_SCREENSHOT_AT
// lists that frame ("N,M,..."), writes it beside KV_SCREENSHOT's path with
// the frame's number before the extension ("x.png" -> "x_N.png"), and the
// visibility record beside KV_VISIBILITY's the same way, so one run gives
// the pictures of several screens. True when the frame is listed.
bool RunnerGraphics_WriteScreenshotAt(long long frame);
// Takes the display down (end of a pass); nothing when there is none.
void RunnerGraphics_Shutdown();
// The real frame rate the debug overlay measured for the last frame.
float RunnerGraphics_FpsReal();

// The frame loop's graphics stages: start a frame; end it, presenting when asked.
void RunnerGraphics_StartFrame();
void RunnerGraphics_EndFrame(bool present, int swapInterval);
// True while presenting waits for vertical blanks (a device whose swap chain
// can wait for them, vertical-blank timing chosen and not given up); false
// when the frame loop must pace frames by sleeping.
bool RunnerGraphics_PresentPaces();
