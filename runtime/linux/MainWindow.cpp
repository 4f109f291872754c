// MainWindow: the main window over SDL and its window procedure.
#include "runtime/linux/MainWindow.h"
#include "runtime/core/ProfilerMarkers.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/graphics/Display.h"
#include "runtime/graphics/Frame.h"
#include "runtime/graphics/Window.h"
#include "runtime/input/IO_Main.h"
#include "runtime/input/InputPlatform.h"
#include "runtime/datafile/Options.h"
#include "runtime/loop/CommandLine.h"
#include "runtime/core/Console.h"
#include "runtime/loop/ProcessState.h"
#include "runtime/loop/RunLoop.h"
#include "runtime/datafile/GameHeader.h"
#include "runtime/linux/ErrorDialog.h"
#include "runtime/graphics/sdl/PlatformWindow.h"
#include "runtime/input/sdl/SdlInput.h"

namespace {

struct MainWindowRecord {
    SDL_Window* sdl = nullptr;          // null when headless
    PlatformWindow* window = nullptr;   // owned
    bool videoStarted = false;          // this module started SDL's video
    bool hasFocus = true;
};
MainWindowRecord g_Main;

int32_t ClampSize(int64_t v) { return v < 1 ? 1 : v > 16384 ? 16384 : (int32_t)v; }

// The caption the game gives its window: a caption set by the game, else its display name.
std::string GameCaption() {
    const char* set = Window_GetCaption();
    if (set && *set) return set;
    if (!g_GameHeader.displayName.empty()) return g_GameHeader.displayName;
    return g_GameHeader.projectName;
}

void ApplyCursor() {
    bool shown = (g_GameHeader.flags & MAINWINDOW_FLAG_SHOW_CURSOR) != 0 && g_WindowState.showCursor == 1;
    g_Main.window->SetCursor(shown ? CURSOR_ARROW : CURSOR_NONE);
}

bool IsOurWindow(uint32_t windowId) {
    return g_Main.sdl && windowId == SDL_GetWindowID(g_Main.sdl);
}

void OnWindowEvent(const SDL_WindowEvent& w) {
    if (!IsOurWindow(w.windowID)) return;
    switch (w.event) {
        case SDL_WINDOWEVENT_CLOSE:
            OutputConsole.Output("###game_end###254\n");
            Platform_PostQuit();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: {
            bool gained = w.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            // Keys and buttons that changed while another window had the
            // focus never reached us: start from nothing held.
            IO_ClearKeys();
            IO_ClearMouseDevice(0);
            g_Main.hasFocus = gained;
            g_DisplayShared.focus = gained ? 1 : 0;
            break;
        }
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_HIDDEN:
            // window_get_visible, and whether mouse events run.
            g_WindowState.visible = w.event == SDL_WINDOWEVENT_SHOWN ? 1 : 0;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The display applies one reset some frames after the last
            // size change, so a drag costs one reset, not one per step.
            Window_OnUserResize(w.data1 > 0 ? w.data1 : 1, w.data2 > 0 ? w.data2 : 1);
            break;
        default: break;
    }
}

bool AltEnter(const SDL_KeyboardEvent& k) {
    return k.keysym.scancode == SDL_SCANCODE_RETURN && (k.keysym.mod & KMOD_ALT) != 0 && k.repeat == 0;
}

}  // namespace

void MainWindow_FitToScreen(int32_t* width, int32_t* height, int32_t screenWidth, int32_t screenHeight,
                            uint32_t headerFlags, int32_t frameAllowance) {
    int64_t w = *width > 0 ? *width : 1, h = *height > 0 ? *height : 1;
    bool keepAspect = (headerFlags & MAINWINDOW_FLAG_KEEP_ASPECT) != 0;
    if (screenWidth > 0 && w > screenWidth) {
        if (keepAspect) h = h * screenWidth / w;
        w = screenWidth;
    }
    int32_t allowance = (headerFlags & MAINWINDOW_FLAG_BORDERLESS) ? 0 : frameAllowance;
    int64_t available = (int64_t)screenHeight - allowance;
    if (screenHeight > 0 && available > 0 && h > available) {
        if (keepAspect) w = w * available / h;
        h = available;
    }
    *width = ClampSize(w);
    *height = ClampSize(h);
}

bool Window_Create(int width, int height) {
    if (g_Main.window) Window_Destroy();
    uint32_t flags = g_GameHeader.flags;
    bool headless = Platform_HeadlessRequested() || g_CommandLineSettings.headless;
    int32_t w = width, h = height;
    if (headless) {
        MainWindow_FitToScreen(&w, &h, 0, 0, flags, 0);
        g_Main.window = PlatformWindow_CreateHeadless(w, h);
    } else {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
                OutputConsole.Output("Failed to create mainwindow\n");
                OutputConsole.Output("%s\n", SDL_GetError());
                return false;
            }
            g_Main.videoStarted = true;
        }
        SDL_Rect usable{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
        MainWindow_FitToScreen(&w, &h, usable.w, usable.h, flags, MAINWINDOW_FRAME_ALLOWANCE);
        uint32_t style = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
        if (flags & MAINWINDOW_FLAG_BORDERLESS) style |= SDL_WINDOW_BORDERLESS;
        else if (flags & MAINWINDOW_FLAG_RESIZABLE) style |= SDL_WINDOW_RESIZABLE;
        DebugConsole.Output("CreateWindowEx\n");
        g_Main.sdl = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, style);
        if (!g_Main.sdl) {
            OutputConsole.Output("Failed to create mainwindow\n");
            OutputConsole.Output("%s\n", SDL_GetError());
            if (g_Main.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            g_Main.videoStarted = false;
            return false;
        }
        g_Main.window = PlatformWindow_CreateSDL(g_Main.sdl);
        SdlInput_Install();
        SDL_StartTextInput();
    }
    g_Main.hasFocus = true;
    PlatformWindow_SetMain(g_Main.window);
    // Straight to the new window: the display may still name the window of
    // an earlier pass until its own start-up.
    g_WindowState.caption = GameCaption();
    g_Main.window->SetCaption(g_WindowState.caption.c_str());
    ApplyCursor();
    return true;
}

namespace {
// The video system unloads the display and GL libraries it opened when it
// stops. They stay loaded to the end of the process instead: unloading them
// gains nothing, and a leak report at exit can then name the library that
// kept an allocation rather than an address in a module long gone.
void KeepLoadedLibraries() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) -> int {
            if (info->dlpi_name && info->dlpi_name[0])
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    for (const std::string& name : names) dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}
}  // namespace

void Window_Destroy() {
    if (PlatformWindow_Main() == g_Main.window) PlatformWindow_SetMain(nullptr);
    delete g_Main.window;
    g_Main.window = nullptr;
    if (g_Main.sdl) {
        // The input layer's live queries go back to the null back end
        // before SDL's video goes away.
        IO_SetPlatformHooks(nullptr);
        InputPlatform_Set(nullptr);
        SDL_StopTextInput();
        SDL_DestroyWindow(g_Main.sdl);
        g_Main.sdl = nullptr;
    }
    if (g_Main.videoStarted) {
        KeepLoadedLibraries();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    g_Main.videoStarted = false;
}

bool MainWindow_Exists() { return g_Main.window != nullptr; }
bool MainWindow_IsHeadless() { return g_Main.window && !g_Main.sdl; }
bool MainWindow_HasFocus() { return g_Main.hasFocus; }
uint32_t MainWindow_SdlId() { return g_Main.sdl ? SDL_GetWindowID(g_Main.sdl) : 0; }

void Window_BringToFront() {
    if (!g_Main.sdl) return;
    SDL_ShowWindow(g_Main.sdl);
    SDL_RaiseWindow(g_Main.sdl);
}

void MainWindowProc(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            g_Running = false;
            g_ProcessState.quitRequested = true;
            return;
        case SDL_WINDOWEVENT:
            OnWindowEvent(e.window);
            break;
        case SDL_KEYDOWN:
            if (AltEnter(e.key) && g_GameOptions.altEnterFullScreen) {
                Window_SetFullscreen(!Window_GetFullscreen());
                return;
            }
            break;
        default: break;
    }
    Input_HandleSdlEvent(e);
}

void Runner_ProcessMessages() {
    if (!ProcessState_IsMainThread()) return;
    ProfileScope marker(PROFILE_KIND_STAGE, PROFILE_STAGE_PROCESS_MESSAGES);
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        MainWindowProc(e);
        if (e.type == SDL_QUIT) break;
    }
}

bool Runner_KeepWindowUp() {
    if (!ProcessState_IsMainThread()) return true;
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                case SDL_WINDOWEVENT:
                case SDL_KEYUP:
                case SDL_MOUSEBUTTONUP:
                case SDL_MOUSEMOTION: MainWindowProc(e); break;
                default: break;
            }
            if (g_ProcessState.quitRequested) return false;
        }
    }
    Graphics_PresentAgain();
    return !g_ProcessState.quitRequested;
}
