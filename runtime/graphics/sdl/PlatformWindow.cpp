#include "runtime/graphics/sdl/PlatformWindow.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "runtime/graphics/gl/GLContext.h"

namespace {

PlatformWindow* g_MainWindow = nullptr;

class SDLPlatformWindow final : public PlatformWindow {
public:
    explicit SDLPlatformWindow(SDL_Window* w) : window(w) {}
    ~SDLPlatformWindow() override {
        for (SDL_Cursor*& c : cursors)
            if (c) SDL_FreeCursor(c);
    }

    GLContext* CreateGLContext(std::string* error) override { return GLContext_CreateForSDLWindow(window, error); }
    bool IsHeadless() const override { return false; }

    bool GetClientRect(PlatformRect* rect) override {
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
        *rect = {x, y, x + w, y + h};
        return true;
    }
    void SetClientRect(int32_t x, int32_t y, int32_t width, int32_t height) override {
        SDL_SetWindowSize(window, width, height);
        SDL_SetWindowPosition(window, x, y);
    }
    void GetFrameExtents(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) override {
        int t = 0, l = 0, b = 0, r = 0;
        if (SDL_GetWindowBordersSize(window, &t, &l, &b, &r) != 0) t = l = b = r = 0;
        *left = l;
        *top = t;
        *right = r;
        *bottom = b;
    }
    void SetFullscreen(bool fullscreen) override {
        SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    void SetSizeLimits(int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight) override {
        SDL_SetWindowMinimumSize(window, minWidth > 0 ? minWidth : 1, minHeight > 0 ? minHeight : 1);
        // SDL reads a maximum of 0 as "no limit" only on some back ends; a
        // very large one means the same everywhere.
        SDL_SetWindowMaximumSize(window, maxWidth > 0 ? maxWidth : 16384, maxHeight > 0 ? maxHeight : 16384);
    }
    void Show() override { SDL_ShowWindow(window); }
    void SetCaption(const char* utf8) override { SDL_SetWindowTitle(window, utf8 ? utf8 : ""); }
    void SetCursor(PlatformCursor cursor) override {
        if (cursor == CURSOR_NONE || cursor == CURSOR_NONE2 || cursor < 0 || cursor > CURSOR_NONE2) {
            SDL_ShowCursor(SDL_DISABLE);
            return;
        }
        static const SDL_SystemCursor shapes[] = {
            SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_ARROW,  SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_IBEAM,
            SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZENS, SDL_SYSTEM_CURSOR_SIZENWSE,  SDL_SYSTEM_CURSOR_SIZEWE,
            SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_WAIT,   SDL_SYSTEM_CURSOR_HAND,      SDL_SYSTEM_CURSOR_NO,
            SDL_SYSTEM_CURSOR_WAITARROW, SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_SIZEALL,   SDL_SYSTEM_CURSOR_ARROW,
        };
        if (!cursors[cursor]) cursors[cursor] = SDL_CreateSystemCursor(shapes[cursor]);
        if (cursors[cursor]) SDL_SetCursor(cursors[cursor]);
        SDL_ShowCursor(SDL_ENABLE);
    }
    bool HasFocus() override { return (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0; }
    bool GetGlobalMouse(int32_t* x, int32_t* y) override {
        int mx = 0, my = 0;
        SDL_GetGlobalMouseState(&mx, &my);
        *x = mx;
        *y = my;
        return true;
    }
    void WarpGlobalMouse(int32_t x, int32_t y) override { SDL_WarpMouseGlobal(x, y); }
    int32_t GetMonitorIndex() override {
        int i = SDL_GetWindowDisplayIndex(window);
        return i < 0 ? 0 : i;
    }
    bool GetMonitorRect(int32_t index, PlatformRect* rect) override {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(index, &r) != 0) return false;
        *rect = {r.x, r.y, r.x + r.w, r.y + r.h};
        return true;
    }
    int32_t GetMonitorCount() override {
        int n = SDL_GetNumVideoDisplays();
        return n < 0 ? 0 : n;
    }
    float GetRefreshRate() override {
        SDL_DisplayMode mode;
        if (SDL_GetCurrentDisplayMode(GetMonitorIndex(), &mode) != 0) return 0;
        return (float)mode.refresh_rate;
    }
    void PumpMessages() override { SDL_PumpEvents(); }

private:
    SDL_Window* window;
    SDL_Cursor* cursors[16] = {};
};

class HeadlessPlatformWindow final : public PlatformWindow {
public:
    HeadlessPlatformWindow(int32_t w, int32_t h, int32_t mw, int32_t mh) : monitor{0, 0, mw, mh} {
        int32_t x = (mw - w) / 2, y = (mh - h) / 2;
        client = {x, y, x + w, y + h};
    }
    GLContext* CreateGLContext(std::string* error) override { return GLContext_CreateHeadless(error); }
    bool IsHeadless() const override { return true; }
    bool GetClientRect(PlatformRect* rect) override {
        *rect = client;
        return true;
    }
    void SetClientRect(int32_t x, int32_t y, int32_t width, int32_t height) override {
        client = {x, y, x + width, y + height};
    }
    void GetFrameExtents(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) override {
        *left = *top = *right = *bottom = 0;
    }
    void SetFullscreen(bool) override {}
    void SetSizeLimits(int32_t, int32_t, int32_t, int32_t) override {}
    void Show() override {}
    void SetCaption(const char*) override {}
    void SetCursor(PlatformCursor) override {}
    bool HasFocus() override { return true; }
    bool GetGlobalMouse(int32_t* x, int32_t* y) override {
        *x = mouseX;
        *y = mouseY;
        return true;
    }
    void WarpGlobalMouse(int32_t x, int32_t y) override {
        mouseX = x;
        mouseY = y;
    }
    int32_t GetMonitorIndex() override { return 0; }
    bool GetMonitorRect(int32_t index, PlatformRect* rect) override {
        if (index != 0) return false;
        *rect = monitor;
        return true;
    }
    int32_t GetMonitorCount() override { return 1; }
    float GetRefreshRate() override { return 60.0f; }
    void PumpMessages() override {}

private:
    PlatformRect client;
    PlatformRect monitor;
    int32_t mouseX = 0, mouseY = 0;
};

}  // namespace

PlatformWindow* PlatformWindow_Main() { return g_MainWindow; }
void PlatformWindow_SetMain(PlatformWindow* window) { g_MainWindow = window; }

PlatformWindow* PlatformWindow_CreateSDL(SDL_Window* window) { return window ? new SDLPlatformWindow(window) : nullptr; }

PlatformWindow* PlatformWindow_CreateHeadless(int32_t width, int32_t height, int32_t monitorWidth,
                                             int32_t monitorHeight) {
    return new HeadlessPlatformWindow(width, height, monitorWidth, monitorHeight);
}

bool Platform_HeadlessRequested() {
    const char* v = std::getenv("KV_HEADLESS");
    return v && std::strcmp(v, "1") == 0;
}
