// DebugOverlay: the frame's timing bars and the frame-rate figures.
//
// Every frame opens the bar "Total" when its scene begins; the frame loop's
// stages open and close their own bars inside it ("TimingWait",
// "Garbage Collector", "IO&Varn", "Update", "Draw", "Scroll"). At the end of
// the frame the bars still open are closed, the real frame rate (fps_real)
// is taken from the length of the first bar, and after the first 100 frames
// the lowest, highest and running average rate (the total time including the
// last present) are kept. With flag 2 of DebugOverlayFlags the bars are drawn
// as a strip across the top of the window, 66666.664 microseconds across its
// width.
//
// Flags (g_DebugOverlayFlags): 1 menu bar, 2 frame-rate line and timing bars,
// 8 menu expanded, 16 audio information, 32 the audio sound list, 128 the
// texture view. "-debug" sets 2, "-audiodebug" adds 16.
#pragma once

#include <cstdint>

constexpr int32_t DEBUG_TIMING_MAX_BARS = 1024;
constexpr float DEBUG_TIMING_SCALE_MICROS = 66666.664f;  // microseconds across the window width
constexpr uint32_t DEBUG_TIMING_TOTAL_COLOUR = 0xFF000080u;

struct DebugTimingBar {
    int64_t start;       // microseconds on the runner clock
    int64_t end;         // 0 while open
    uint32_t colour;     // 0xAARRGGBB
    const char* label;   // a literal
};

struct DebugOverlayStats {
    int32_t frames = 0;          // frames measured since start
    int32_t lowest = 0, highest = 0, average = 0;  // frames per second, after the first 100 frames
    float fpsReal = 0;           // 1e6 / the first bar's length
};

extern int32_t g_DebugOverlayFlags;
extern DebugOverlayStats g_DebugOverlayStats;

// A new frame: forgets the bars and opens "Total".
void DebugOverlay_BeginFrame();
// Opens a bar (ignored beyond DEBUG_TIMING_MAX_BARS in a frame).
void DebugTiming_Begin(uint32_t colour, const char* label);
// Closes the innermost open bar; nothing when none is open.
void DebugTiming_End();
// The bars of the current frame.
int32_t DebugTiming_Count();
const DebugTimingBar* DebugTiming_Bar(int32_t index);

// End of a frame: closes the open bars and updates the figures, then draws
// what the flags ask for. presentMicros is the time the last present took.
void DebugOverlay_EndFrame(int64_t presentMicros);
// The figures from a frame whose first bar lasted barMicros and whose total
// time was totalMicros (pure; DebugOverlay_EndFrame calls it).
void DebugOverlay_Measure(int64_t barMicros, int64_t totalMicros);
// Back to no frames measured (tests, restart).
void DebugOverlay_Reset();

// Installs the overlay in the graphics layer's frame (begin and draw hooks).
void DebugOverlay_Install();
