#include "runtime/graphics/Window.h"

#include <algorithm>

#include "runtime/graphics/Display.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/sdl/PlatformWindow.h"

WindowState g_WindowState;

namespace {

PlatformWindow* MainWindow() {
    if (PlatformWindow* w = Display_Window()) return w;
    return PlatformWindow_Main();
}

}  // namespace

int32_t Window_CursorSlot(int32_t code) {
    switch (code) {
        case 0: case -2: return 0;
        case -1: case -5: return 1;
        case -3: return 2;
        case -4: return 3;
        case -6: return 4;
        case -7: return 5;
        case -8: return 6;
        case -9: return 7;
        case -10: return 8;
        case -11: return 9;
        case -12: case -21: return 10;
        case -13: case -14: case -15: case -16: case -17: case -18: return 11;
        case -19: return 12;
        case -22: return 14;
        default: return -1;
    }
}

void Window_SetCursor(int32_t code) {
    WindowState& w = g_WindowState;
    w.cursorCode = code;
    int32_t slot = Window_CursorSlot(code);
    if (slot < 0 || w.showCursor != 1) return;
    w.currentCursor = slot;
    if (PlatformWindow* window = MainWindow()) window->SetCursor((PlatformCursor)slot);
}

void Window_SetFullscreen(bool flag) {
    DisplayState& s = g_DisplayState;
    if ((s.fullscreenRequested != 0) == flag) return;
    if (flag) {
        PlatformRect client;
        PlatformWindow* window = MainWindow();
        if (window && window->GetClientRect(&client)) {
            s.savedWidth = client.Width();
            s.savedHeight = client.Height();
        } else {
            s.savedWidth = s.windowWidth;
            s.savedHeight = s.windowHeight;
        }
    }
    s.fullscreenRequested = flag ? 1 : 0;
    s.displayChangeCountdown = 10;
}

bool Window_GetFullscreen() { return g_DisplayState.fullscreenRequested != 0; }

void Window_SetSize(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return;
    DisplayState& s = g_DisplayState;
    PlatformRect client;
    PlatformWindow* window = MainWindow();
    bool readable = window && window->GetClientRect(&client);
    if (!readable) Graphics_Console("GetClientRect failed (%d)\n", 0);
    s.pendingWidth = width;
    s.pendingHeight = height;
    if (readable && client.Width() == width && client.Height() == height) return;
    if (s.fullscreenRequested) return;  // the next display change makes it the windowed size
    if (s.displayChangeCountdown <= 10 && s.displayChangeCountdown != 1) s.displayChangeCountdown = 10;
}

void Window_SetPosition(int32_t x, int32_t y) {
    if (g_DisplayState.fullscreenRequested) return;
    PlatformWindow* window = MainWindow();
    PlatformRect client;
    if (!window || !window->GetClientRect(&client)) return;
    window->SetClientRect(x, y, client.Width(), client.Height());
}

void Window_SetRectangle(int32_t x, int32_t y, int32_t width, int32_t height) {
    Window_SetPosition(x, y);
    Window_SetSize(width, height);
    g_DisplayState.skipWindowResize = 1;
}

void Window_Center() {
    if (g_DisplayState.fullscreenRequested) return;
    PlatformWindow* window = MainWindow();
    PlatformRect client;
    if (!window || !window->GetClientRect(&client)) return;
    int32_t fl = 0, ft = 0, fr = 0, fb = 0;
    window->GetFrameExtents(&fl, &ft, &fr, &fb);
    int32_t outerW = client.Width() + fl + fr, outerH = client.Height() + ft + fb;
    int32_t left = (g_DisplayState.displayWidth - outerW) / 2, top = (g_DisplayState.displayHeight - outerH) / 2;
    window->SetClientRect(left + fl, top + ft, client.Width(), client.Height());
}

int32_t Window_GetX() {
    PlatformRect client;
    PlatformWindow* window = MainWindow();
    return window && window->GetClientRect(&client) ? client.left : 0;
}

int32_t Window_GetY() {
    PlatformRect client;
    PlatformWindow* window = MainWindow();
    return window && window->GetClientRect(&client) ? client.top : 0;
}

int32_t Window_GetClientWidth() {
    PlatformRect client;
    PlatformWindow* window = MainWindow();
    if (!window || !window->GetClientRect(&client)) {
        Graphics_Console("GetClientRect failed (%d)\n", 0);
        return 0;
    }
    return client.Width();
}

int32_t Window_GetClientHeight() {
    PlatformRect client;
    PlatformWindow* window = MainWindow();
    return window && window->GetClientRect(&client) ? client.Height() : 0;
}

int32_t Window_GetWindowedWidth() { return g_DisplayState.windowedWidth; }
int32_t Window_GetWindowedHeight() { return g_DisplayState.windowedHeight; }

void Window_SetMousePosition(int32_t x, int32_t y) {
    if (!g_DisplayShared.focus) return;
    PlatformWindow* window = MainWindow();
    PlatformRect client;
    if (!window || !window->GetClientRect(&client)) return;
    window->WarpGlobalMouse(client.left + x, client.top + y);
}

void Window_SetCaption(const char* text) {
    g_WindowState.caption = text ? text : "";
    if (PlatformWindow* window = MainWindow()) window->SetCaption(g_WindowState.caption.c_str());
}

const char* Window_GetCaption() { return g_WindowState.caption.c_str(); }
void Window_SetColour(uint32_t colour) { g_WindowState.windowColour = colour | 0xFF000000u; }
uint32_t Window_GetColour() { return g_WindowState.windowColour & 0xFFFFFFu; }
namespace {
// The window keeps user resizes inside the limits (values <= 0: none).
void PushSizeLimits() {
    const WindowState& w = g_WindowState;
    if (PlatformWindow* window = MainWindow()) window->SetSizeLimits(w.minWidth, w.minHeight, w.maxWidth, w.maxHeight);
}
}  // namespace

void Window_SetMinWidth(int32_t v) { g_WindowState.minWidth = v; PushSizeLimits(); }
void Window_SetMaxWidth(int32_t v) { g_WindowState.maxWidth = v; PushSizeLimits(); }
void Window_SetMinHeight(int32_t v) { g_WindowState.minHeight = v; PushSizeLimits(); }
void Window_SetMaxHeight(int32_t v) { g_WindowState.maxHeight = v; PushSizeLimits(); }

void Window_OnUserResize(int32_t width, int32_t height) {
    DisplayState& s = g_DisplayState;
    if (s.fullscreenRequested || s.fullscreenActive || Display_SwapChainResizing() || width <= 0 || height <= 0) return;
    s.pendingWidth = width;
    s.pendingHeight = height;
    s.displayChangeCountdown = 10;
}

int32_t Window_GetVisibleRects(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::vector<double>* out) {
    out->clear();
    PlatformWindow* window = MainWindow();
    if (!window) return 0;
    int32_t count = window->GetMonitorCount();
    int32_t outputs = 0;
    for (int32_t i = 0; i < count; ++i) {
        PlatformRect r;
        if (!window->GetMonitorRect(i, &r)) continue;
        if (x2 > r.left && x1 < r.right && y2 > r.top && y1 < r.bottom) {
            out->insert(out->end(), {(double)std::max(x1, r.left), (double)std::max(y1, r.top),
                                     (double)std::min(x2, r.right), (double)std::min(y2, r.bottom)});
        } else {
            out->insert(out->end(), {0.0, 0.0, 0.0, 0.0});
        }
        out->insert(out->end(), {(double)r.left, (double)r.top, (double)r.right, (double)r.bottom});
        ++outputs;
    }
    return outputs;
}

int32_t Display_GetMouseX() {
    int32_t x = 0, y = 0;
    if (PlatformWindow* window = MainWindow()) window->GetGlobalMouse(&x, &y);
    return x;
}

int32_t Display_GetMouseY() {
    int32_t x = 0, y = 0;
    if (PlatformWindow* window = MainWindow()) window->GetGlobalMouse(&x, &y);
    return y;
}

void Display_SetMousePosition(int32_t x, int32_t y) {
    if (!g_DisplayShared.focus) return;
    if (PlatformWindow* window = MainWindow()) window->WarpGlobalMouse(x, y);
}
