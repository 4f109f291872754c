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
// What is shown follows g_DebugOverlayFlags (graphics/Frame.h).
//
// The menu is opened and expanded by hidden tap gestures: a sequence of taps
// on cells of a 10 x 10 grid over the window, each within `tolerance` cells
// of the expected one; a wrong tap starts the sequence again. Clicks on the
// menu are taken in window pixels, the space the overlay is drawn in.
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
    // Whether the bar is still open: its own mark, as the clock may read 0
    // when a bar closes in the first microsecond after the clock's start.
    bool open;
};

struct DebugOverlayStats {
    int32_t frames = 0;          // frames measured since start
    int32_t lowest = 0, highest = 0, average = 0;  // frames per second, after the first 100 frames
    float fpsReal = 0;           // 1e6 / the first bar's length
};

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

// ---- Debug text and rectangles, in window pixels, in the built-in font -----
// Characters up to n (n < 0: the whole text); a tab moves to the next
// multiple of 64. Colours are 0xBBGGRR, drawn at alpha 0.7. Return the width.
int32_t Debug_TextWidth(const char* text, int32_t n);
int32_t Debug_DrawText(float x, float y, uint32_t colour, const char* text, int32_t n);
// Drawn over a one-pixel outline; the width plus 2.
int32_t Debug_DrawTextOutlined(float x, float y, uint32_t outlineColour, uint32_t colour, const char* text);
void Debug_FillRect(float x, float y, float width, float height, uint32_t argb);

// ---- Menu and gestures -----------------------------------------------------
struct DebugTapCell {
    int8_t column, row;  // 0..9
};
struct DebugMenuGesture {
    const DebugTapCell* cells;
    int32_t count;
    int32_t tolerance;  // cells either way
};
// The gestures that open the menu and expand it (null restores the defaults).
void DebugOverlay_SetGestures(const DebugMenuGesture* open, const DebugMenuGesture* expand);
// A left click at (x, y) in a window of the given size: menu buttons and
// gesture taps. Changes g_DebugOverlayFlags.
void DebugOverlay_HandleClick(float x, float y, int32_t windowWidth, int32_t windowHeight);
// The menu's text lines as drawn (title, game, and when expanded the two
// switches); for tests and the drawing.
void DebugOverlay_MenuLines(char title[128], char game[128], char fps[32], char audio[32]);

// Installs the overlay in the graphics layer's frame (begin and draw hooks).
void DebugOverlay_Install();
