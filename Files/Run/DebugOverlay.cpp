// DebugOverlay: timing bars and frame-rate figures.
#include "Files/Run/DebugOverlay.h"

#include "Files/Graphics/Display.h"
#include "Files/Graphics/Frame.h"
#include "Files/Graphics/GPUTexture.h"
#include "Files/Graphics/GraphicsServices.h"
#include "Files/Graphics/Transform.h"
#include "Files/Graphics/VertexBatch.h"
#include "Files/Support/Support_Various.h"

int32_t g_DebugOverlayFlags = 0;
DebugOverlayStats g_DebugOverlayStats;

namespace {

DebugTimingBar g_Bars[DEBUG_TIMING_MAX_BARS];
int32_t g_BarCount = 0;
int32_t g_Open[DEBUG_TIMING_MAX_BARS];  // indices of the open bars, innermost last
int32_t g_OpenCount = 0;

// 0xAARRGGBB as the batch stores colours (red in the low byte).
uint32_t BatchColour(uint32_t argb) {
    return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

void FillRect(float x1, float y1, float x2, float y2, uint32_t colour) {
    auto* v = (Vertex16*)VertexBatch_Alloc(PRIM_TRIANGLELIST, nullptr, 16, 6);
    if (!v) return;
    const Vertex16 a{x1, y1, 0, colour}, b{x2, y1, 0, colour}, c{x1, y2, 0, colour}, d{x2, y2, 0, colour};
    v[0] = a;
    v[1] = b;
    v[2] = c;
    v[3] = b;
    v[4] = d;
    v[5] = c;
}

// The strip of bars across the top of the window, y 10 to 20.
void DrawBars() {
    if (g_BarCount == 0 || !GR_D3D_Device) return;
    int32_t width = g_ScreenTarget ? g_ScreenTarget->width : g_DisplayState.windowWidth;
    int32_t height = g_ScreenTarget ? g_ScreenTarget->height : g_DisplayState.windowHeight;
    if (width <= 0 || height <= 0) return;
    float saved[3][16];
    for (int i = 0; i < 3; ++i) Graphics_GetMatrix(i, saved[i]);
    Graphics_SetupView(0, 0, (float)width, (float)height, 0);
    float scale = (float)width / DEBUG_TIMING_SCALE_MICROS;
    int64_t origin = g_Bars[0].start;
    for (int32_t i = 0; i < g_BarCount; ++i) {
        const DebugTimingBar& b = g_Bars[i];
        float x1 = (float)(b.start - origin) * scale, x2 = (float)(b.end - origin) * scale;
        if (x2 <= x1) x2 = x1 + 1;
        FillRect(x1, 10, x2, 20, BatchColour(b.colour));
    }
    VertexBatch_Flush();
    Graphics_SetMatrices(saved[MATRIX_WORLD], saved[MATRIX_VIEW], saved[MATRIX_PROJECTION]);
}

void OverlayBegin() { DebugOverlay_BeginFrame(); }
void OverlayDraw() { DebugOverlay_EndFrame(g_FrameTiming.presentTime); }

}  // namespace

void DebugOverlay_BeginFrame() {
    g_BarCount = 0;
    g_OpenCount = 0;
    DebugTiming_Begin(DEBUG_TIMING_TOTAL_COLOUR, "Total");
}

void DebugTiming_Begin(uint32_t colour, const char* label) {
    if (g_BarCount >= DEBUG_TIMING_MAX_BARS) return;
    g_Bars[g_BarCount] = DebugTimingBar{Timing_Time(), 0, colour, label};
    g_Open[g_OpenCount++] = g_BarCount++;
}

void DebugTiming_End() {
    if (g_OpenCount == 0) return;
    g_Bars[g_Open[--g_OpenCount]].end = Timing_Time();
}

int32_t DebugTiming_Count() { return g_BarCount; }

const DebugTimingBar* DebugTiming_Bar(int32_t index) {
    return index >= 0 && index < g_BarCount ? &g_Bars[index] : nullptr;
}

void DebugOverlay_Measure(int64_t barMicros, int64_t totalMicros) {
    DebugOverlayStats& s = g_DebugOverlayStats;
    if (barMicros > 0) s.fpsReal = 1000000.0f / (float)barMicros;
    ++s.frames;
    if (s.frames <= 100 || totalMicros <= 0) return;
    int32_t rate = (int32_t)(1000000 / totalMicros);
    if (s.frames == 101) {
        s.lowest = s.highest = s.average = rate;
        return;
    }
    if (rate < s.lowest) s.lowest = rate;
    if (rate > s.highest) s.highest = rate;
    s.average = (int32_t)(((int64_t)s.average + rate) / 2);
}

void DebugOverlay_EndFrame(int64_t presentMicros) {
    while (g_OpenCount > 0) DebugTiming_End();
    if (g_BarCount == 0) return;
    int64_t bar = g_Bars[0].end - g_Bars[0].start;
    DebugOverlay_Measure(bar, bar + (presentMicros > 0 ? presentMicros : 0));
    if (g_DebugOverlayFlags & 2) DrawBars();
}

void DebugOverlay_Reset() {
    g_DebugOverlayStats = DebugOverlayStats();
    g_BarCount = 0;
    g_OpenCount = 0;
}

void DebugOverlay_Install() {
    g_GraphicsHooks.overlayBeginFrame = OverlayBegin;
    g_GraphicsHooks.overlayDraw = OverlayDraw;
}
