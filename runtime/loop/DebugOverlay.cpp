// DebugOverlay: timing bars and frame-rate figures.
#include "runtime/loop/DebugOverlay.h"

#include "runtime/graphics/Display.h"
#include "runtime/graphics/Frame.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/GraphicsUpcalls.h"
#include "runtime/graphics/TextureGroup.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/Transform.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/sprites/Font_Class.h"
#include "runtime/sprites/Font_Text.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/input/IO_Main.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/datafile/GameHeader.h"
#include "runtime/audio/Audio_DebugOverlay.h"
#include "runtime/core/Support_Various.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    // Split along the same diagonal as ever: (b, d, c) and (c, a, b).
    const Vertex16 corners[4] = {{x2, y1, 0, colour}, {x2, y2, 0, colour}, {x1, y2, 0, colour}, {x1, y1, 0, colour}};
    VertexBatch_AddQuad(nullptr, 16, corners);
}

// The strip of bars across the top of the window, y 10 to 20.
void DrawBars() {
    if (g_BarCount == 0) return;
    const int32_t width = g_ScreenTarget ? g_ScreenTarget->width : g_DisplayState.windowWidth;
    float scale = (float)width / DEBUG_TIMING_SCALE_MICROS;
    int64_t origin = g_Bars[0].start;
    for (int32_t i = 0; i < g_BarCount; ++i) {
        const DebugTimingBar& b = g_Bars[i];
        float x1 = (float)(b.start - origin) * scale, x2 = (float)(b.end - origin) * scale;
        if (x2 <= x1) x2 = x1 + 1;
        FillRect(x1, 10, x2, 20, BatchColour(b.colour));
    }
}

// The hidden gestures: corners of the window, clockwise then across.
constexpr DebugTapCell OPEN_CELLS[] = {{0, 0}, {9, 0}, {9, 9}, {0, 9}, {0, 0}, {9, 9}, {0, 0}};
constexpr DebugTapCell EXPAND_CELLS[] = {{0, 0}, {9, 0}, {0, 0}, {9, 0}, {0, 9}, {9, 9}, {0, 9}, {9, 9}};
constexpr DebugMenuGesture DEFAULT_OPEN = {OPEN_CELLS, 7, 1};
constexpr DebugMenuGesture DEFAULT_EXPAND = {EXPAND_CELLS, 8, 1};
DebugMenuGesture g_OpenGesture = DEFAULT_OPEN, g_ExpandGesture = DEFAULT_EXPAND;
int32_t g_TapCount = 0;  // taps of the current gesture matched so far

bool TapMatches(const DebugTapCell& want, int32_t column, int32_t row, int32_t tolerance) {
    return std::abs(column - want.column) <= tolerance && std::abs(row - want.row) <= tolerance;
}

// One tap of a gesture; true when it completes the sequence.
bool GestureTap(const DebugMenuGesture& g, int32_t column, int32_t row) {
    if (!g.cells || g.count <= 0) return false;
    if (!TapMatches(g.cells[g_TapCount], column, row, g.tolerance))
        g_TapCount = TapMatches(g.cells[0], column, row, g.tolerance) ? 0 : -1;
    if (++g_TapCount < g.count) return false;
    g_TapCount = 0;
    return true;
}

int32_t WindowWidth() { return g_ScreenTarget ? g_ScreenTarget->width : g_DisplayState.windowWidth; }
int32_t WindowHeight() { return g_ScreenTarget ? g_ScreenTarget->height : g_DisplayState.windowHeight; }

// Advance of one character of the debug text; tabs handled by the caller.
int32_t CharAdvance(const CFontVZ* font, uint8_t c) {
    const FontGlyph* g = font ? font->GetGlyph(c) : nullptr;
    return g ? g->w : 0;
}

void DrawMenu(int32_t width) {
    char title[128], game[128], fps[32], audio[32];
    DebugOverlay_MenuLines(title, game, fps, audio);
    Debug_FillRect(0, 0, (float)width, 30, 0xC0202020u);
    Debug_DrawTextOutlined(4, 2, 0x000000, 0xFFFFFF, title);
    Debug_DrawTextOutlined(4, 16, 0x000000, 0xFFFFFF, game);
    Debug_FillRect((float)(width - 80), 81, 64, 14, 0xC0404040u);
    Debug_DrawTextOutlined((float)(width - 70), 82, 0x000000, 0xFFFFFF, "CLOSE");
    if (!(g_DebugOverlayFlags & 8)) return;
    Debug_FillRect(11, 11, 62, 14, 0xC0404040u);
    Debug_DrawTextOutlined(13, 12, 0x000000, 0xFFFFFF, fps);
    Debug_FillRect(11, 31, 62, 14, 0xC0404040u);
    Debug_DrawTextOutlined(13, 32, 0x000000, 0xFFFFFF, audio);
}

// The audio overlay draws through the debug text and rectangles; its colours
// are 0xAABBGGRR like the text's, the rectangles take 0xAARRGGBB.
int32_t AudioTextWidth(void*, const char* text) { return Debug_TextWidth(text, -1); }
void AudioText(void*, float x, float y, uint32_t outline, uint32_t colour, const char* text) {
    Debug_DrawTextOutlined(x, y, outline & 0xFFFFFFu, colour & 0xFFFFFFu, text);
}
void AudioRect(void*, float x, float y, float width, float height, uint32_t abgr) {
    Debug_FillRect(x, y, width, height, BatchColour(abgr));
}

// The overlay proper, in window pixels over the finished frame.
void DrawOverlay() {
    const int32_t width = WindowWidth(), height = WindowHeight();
    if (width <= 0 || height <= 0) return;
    if (IO_MouseButtonPressed(1, 0))
        DebugOverlay_HandleClick((float)g_IOFrame.mouseX[0], (float)g_IOFrame.mouseY[0], width, height);
    if (!(g_DebugOverlayFlags & (1 | 2 | 16 | 32 | 128)) || !GR_D3D_Device) return;
    float saved[3][16];
    for (int i = 0; i < 3; ++i) Graphics_GetMatrix(i, saved[i]);
    // The overlay's coloured quads and text go through the built-in shaders,
    // whatever shader the game left set at the end of its frame.
    VertexBatch_Flush();
    const intptr_t userShader = g_GraphicsUpcalls.userShaderSuspend();
    RenderStateManager& rs = g_RenderStateManager;
    rs.PushStates();
    rs.SetRenderState(RS_ZENABLE, 0);
    rs.SetRenderState(RS_CULLMODE, 0);  // no culling
    rs.SetRenderState(RS_ALPHATESTENABLE, 0);
    rs.SetRenderState(RS_FOGENABLE, 0);
    Graphics_SetupView(0, 0, (float)width, (float)height, 0);
    if (g_DebugOverlayFlags & 2) {
        DrawBars();
        char line[64];
        std::snprintf(line, sizeof line, "%dfps\t\t(%d)(%d)", (int)g_DebugOverlayStats.fpsReal,
                      (int)g_VertexBatch.stats.drawCalls, (int)g_VertexBatch.stats.mostVerticesInFrame);
        Debug_DrawTextOutlined(2, 22, 0x000000, 0xFFFFFF, line);
    }
    if (g_DebugOverlayFlags & 1) DrawMenu(width);
    // The flags are read again before each: a drawer may change them.
    if (g_DebugOverlayFlags & (16 | 32)) {
        AudioOverlayDrawer drawer;
        drawer.textWidth = AudioTextWidth;
        drawer.text = AudioText;
        drawer.rect = AudioRect;
        if (g_DebugOverlayFlags & 16) Audio_DrawDebugOverlay(drawer);
        if (g_DebugOverlayFlags & 32) Audio_DrawSyncGroupDebug(drawer);
    }
    if (g_DebugOverlayFlags & 128) TextureGroup_DrawDebugInfo();
    VertexBatch_Flush();
    rs.PopStates();
    g_GraphicsUpcalls.userShaderResume(userShader);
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
    g_Bars[g_BarCount] = DebugTimingBar{Timing_Time(), 0, colour, label, true};
    g_Open[g_OpenCount++] = g_BarCount++;
}

void DebugTiming_End() {
    if (g_OpenCount == 0) return;
    DebugTimingBar& bar = g_Bars[g_Open[--g_OpenCount]];
    bar.end = Timing_Time();
    bar.open = false;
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
    DrawOverlay();
}

void DebugOverlay_Reset() {
    g_DebugOverlayStats = DebugOverlayStats();
    g_TapCount = 0;
    g_BarCount = 0;
    g_OpenCount = 0;
}

void DebugOverlay_Install() {
    g_GraphicsUpcalls.overlayBeginFrame = OverlayBegin;
    g_GraphicsUpcalls.overlayDraw = OverlayDraw;
    // The texture groups' table draws in the overlay's text.
    g_TextureServices.debugText = [](float x, float y, const char* text, uint32_t outline, uint32_t colour) {
        Debug_DrawTextOutlined(x, y, outline & 0xFFFFFFu, colour & 0xFFFFFFu, text);
    };
    g_TextureServices.debugTextWidth = [](const char* text) { return (float)Debug_TextWidth(text, -1); };
    g_TextureServices.debugLineHeight = [] {
        const CFontVZ* font = Text_GetDefaultFont();
        return font && font->lineHeight > 0 ? (float)font->lineHeight : 14.0f;
    };
}

// ---------------------------------------------------------------------------
// Debug text

int32_t Debug_TextWidth(const char* text, int32_t n) {
    if (!text) return 0;
    const CFontVZ* font = Text_GetDefaultFont();
    int32_t x = 0;
    for (int32_t i = 0; text[i] && (n < 0 || i < n); ++i) {
        const uint8_t c = (uint8_t)text[i];
        x = c == '\t' ? (x / 64 + 1) * 64 : x + CharAdvance(font, c);
    }
    return x;
}

int32_t Debug_DrawText(float x, float y, uint32_t colour, const char* text, int32_t n) {
    if (!text) return 0;
    const CFontVZ* font = Text_GetDefaultFont();
    int32_t pen = 0;
    for (int32_t i = 0; text[i] && (n < 0 || i < n); ++i) {
        const uint8_t c = (uint8_t)text[i];
        if (c == '\t') {
            pen = (pen / 64 + 1) * 64;
            continue;
        }
        if (c != ' ' && c < 137 && font && GR_D3D_Device) {
            const uint32_t one[2] = {c, 0};
            font->DrawLine(x + (float)pen, y, one, colour, 0.7f);
        }
        pen += CharAdvance(font, c);
    }
    return pen;
}

int32_t Debug_DrawTextOutlined(float x, float y, uint32_t outlineColour, uint32_t colour, const char* text) {
    static const float ring[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (const auto& d : ring) Debug_DrawText(x + 1 + d[0], y + 1 + d[1], outlineColour, text, -1);
    return Debug_DrawText(x + 1, y + 1, colour, text, -1) + 2;
}

void Debug_FillRect(float x, float y, float width, float height, uint32_t argb) {
    if (!GR_D3D_Device || width <= 0 || height <= 0) return;
    FillRect(x, y, x + width, y + height, BatchColour(argb));
}

// ---------------------------------------------------------------------------
// Menu

void DebugOverlay_SetGestures(const DebugMenuGesture* open, const DebugMenuGesture* expand) {
    g_OpenGesture = open ? *open : DEFAULT_OPEN;
    g_ExpandGesture = expand ? *expand : DEFAULT_EXPAND;
    g_TapCount = 0;
}

void DebugOverlay_HandleClick(float x, float y, int32_t windowWidth, int32_t windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) return;
    int32_t& flags = g_DebugOverlayFlags;
    if ((flags & 1) && x >= (float)(windowWidth - 80) && x <= (float)(windowWidth - 16) && y >= 81 && y <= 95) {
        flags &= ~(1 | 8);
        g_TapCount = 0;
        return;
    }
    if ((flags & 8) && x >= 11 && x <= 73) {
        if (y >= 11 && y <= 25) flags ^= 2;
        else if (y >= 31 && y <= 45) flags ^= 16;
        return;
    }
    if (flags & 8) return;
    const int32_t column = std::min(9, std::max(0, (int32_t)(x * 10.0f / (float)windowWidth)));
    const int32_t row = std::min(9, std::max(0, (int32_t)(y * 10.0f / (float)windowHeight)));
    if (flags & 1) {
        if (GestureTap(g_ExpandGesture, column, row)) flags |= 8;
    } else if (GestureTap(g_OpenGesture, column, row)) {
        flags |= 1;
    }
}

void DebugOverlay_MenuLines(char title[128], char game[128], char fps[32], char audio[32]) {
    std::snprintf(title, 128, "Varn Games Runner v%d.%d(%d)[%s]%c", 2022, 11, 1, "r75",
                  g_SpriteIndexHighBits ? '*' : ' ');
    const std::string& name = g_GameHeader.displayName.empty() ? g_GameHeader.projectName : g_GameHeader.displayName;
    std::snprintf(game, 128, "Game : %s v%d.%d", name.c_str(), (int)g_GameHeader.majorVersion, 0);
    std::snprintf(fps, 32, "FPS : %s", (g_DebugOverlayFlags & 2) ? "ON" : "OFF");
    std::snprintf(audio, 32, "AUDIO : %s", (g_DebugOverlayFlags & 16) ? "ON" : "OFF");
}
