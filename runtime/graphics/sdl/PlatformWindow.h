// PlatformWindow: what the display and window code needs of the main window.
//
// The runner owns the window (its creation, events and message loop); the
// graphics back end reaches it only through this interface: client geometry
// in screen coordinates, fullscreen, caption, cursor shapes, the system mouse,
// the monitors, and the GL context drawn into it. Two implementations: one
// over an SDL window, and a headless one that keeps the same state in memory
// on a virtual monitor, with an EGL surfaceless context.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;
class GLContext;

struct PlatformRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};

// Cursor shapes, in the order of the window code's cursor slots.
enum PlatformCursor : int32_t {
    CURSOR_ARROW = 0, CURSOR_NONE = 1, CURSOR_CROSS = 2, CURSOR_IBEAM = 3, CURSOR_SIZE_NESW = 4,
    CURSOR_SIZE_NS = 5, CURSOR_SIZE_NWSE = 6, CURSOR_SIZE_WE = 7, CURSOR_UP_ARROW = 8, CURSOR_WAIT = 9,
    CURSOR_HAND = 10, CURSOR_NO = 11, CURSOR_APP_STARTING = 12, CURSOR_HELP = 13, CURSOR_SIZE_ALL = 14,
    CURSOR_NONE2 = 15,
};

class PlatformWindow {
public:
    virtual ~PlatformWindow() = default;

    // A GL context drawing into this window (headless: one with no window).
    virtual GLContext* CreateGLContext(std::string* error) = 0;
    virtual bool IsHeadless() const = 0;

    // Client area in screen coordinates; false when it cannot be read.
    virtual bool GetClientRect(PlatformRect* rect) = 0;
    // Places the client area (size and top-left corner) in screen coordinates.
    virtual void SetClientRect(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    // Widths of the frame around the client area (0 when borderless or fullscreen).
    virtual void GetFrameExtents(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) = 0;
    virtual void SetFullscreen(bool fullscreen) = 0;
    // Limits of the client size a user resize may reach; 0 for no limit.
    virtual void SetSizeLimits(int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight) = 0;
    virtual void Show() = 0;
    virtual void SetCaption(const char* utf8) = 0;
    virtual void SetCursor(PlatformCursor cursor) = 0;
    virtual bool HasFocus() = 0;

    // The system cursor in screen coordinates.
    virtual bool GetGlobalMouse(int32_t* x, int32_t* y) = 0;
    virtual void WarpGlobalMouse(int32_t x, int32_t y) = 0;

    // Monitors: the one showing the window, and all of them.
    virtual int32_t GetMonitorIndex() = 0;
    virtual bool GetMonitorRect(int32_t index, PlatformRect* rect) = 0;
    virtual int32_t GetMonitorCount() = 0;
    // Refresh rate of the window's monitor in hertz (0 when unknown).
    virtual float GetRefreshRate() = 0;

    // Handles pending window events.
    virtual void PumpMessages() = 0;
};

// The main window as the runner made it: the graphics code works on this one.
PlatformWindow* PlatformWindow_Main();
void PlatformWindow_SetMain(PlatformWindow* window);

// A window over an existing SDL window (the caller keeps the SDL window).
PlatformWindow* PlatformWindow_CreateSDL(SDL_Window* window);
// A window with no screen: a client area of width x height on one virtual
// monitor of monitorWidth x monitorHeight at 60 hertz, always focused.
PlatformWindow* PlatformWindow_CreateHeadless(int32_t width, int32_t height, int32_t monitorWidth = 1920,
                                             int32_t monitorHeight = 1080);
// True when the test-only switch KV_HEADLESS=1 asks for a run without a window.
bool Platform_HeadlessRequested();
