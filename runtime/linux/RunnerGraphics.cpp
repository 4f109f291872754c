// RunnerGraphics: the display on the main window for the runner program.
#include "runtime/linux/RunnerGraphics.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/graphics/Display.h"
#include "runtime/graphics/Frame.h"
#include "runtime/graphics/Visibility.h"
#include "runtime/core/Console.h"
#include "runtime/loop/DebugOverlay.h"
#include "runtime/datafile/GameHeader.h"
#include "runtime/graphics/sdl/PlatformWindow.h"

bool RunnerGraphics_Init(int width, int height) {
    PlatformWindow* window = PlatformWindow_Main();
    if (!window) return false;
    DebugOverlay_Install();
    DebugConsole.Output("GR_D3D_Init()\n");
    if (GR_D3D_Init(window, width, height, g_GameHeader.flags) && GR_D3D_Device) return true;
    if (window->IsHeadless()) {
        std::fprintf(stderr, "No graphics device could be made; the game runs without drawing.\n");
        return true;
    }
    return false;
}

// A window size or display change waits out its countdown at the start of
// each frame before the display is reset to it.
void RunnerGraphics_StartFrame() {
    if (!GR_D3D_Device) return;
    Display_FrameTick();
    Graphics_StartFrame();
}

void RunnerGraphics_EndFrame(bool present, int) {
    if (GR_D3D_Device) Graphics_EndFrame(present);
}

bool RunnerGraphics_PresentPaces() {
    const FrameTiming& f = g_FrameTiming;
    // A headless run presents to no display: nothing ever waits for a blank.
    if (Platform_HeadlessRequested()) return false;
    return GR_D3D_Device && g_SwapChain && g_SwapChain->GetContainingOutput() && !f.sleepTiming && !f.vsyncFallback;
}

void RunnerGraphics_WriteScreenshot() {
    const char* path = std::getenv("KV_SCREENSHOT");
    if (!path || !*path) return;
    if (!GR_D3D_Device || !Graphics_WriteScreenshotFromEnvironment())
        std::fprintf(stderr, "The last frame could not be written to %s\n", path);
}

namespace {

// `path` with "_N" before its extension.
std::string FramePath(const char* path, long long frame) {
    std::string out = path;
    size_t dot = out.rfind('.'), slash = out.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = out.size();
    out.insert(dot, "_" + std::to_string(frame));
    return out;
}

}  // namespace

bool RunnerGraphics_WriteScreenshotAt(long long frame) {
    const char* at = std::getenv("KV_SCREENSHOT_AT");
    if (!at || !*at) return false;
    bool listed = false;
    for (const char* p = at; *p && !listed;) {
        char* end = nullptr;
        long long n = std::strtoll(p, &end, 10);
        if (end == p) break;
        listed = n == frame;
        p = *end == ',' ? end + 1 : end;
    }
    if (!listed) return false;
    const char* path = std::getenv("KV_SCREENSHOT");
    if (path && *path && GR_D3D_Device) {
        std::string out = FramePath(path, frame);
        if (!Graphics_SaveScreenshot(out.c_str())) std::fprintf(stderr, "Frame %lld could not be written to %s\n", frame, out.c_str());
    }
    const char* record = std::getenv("KV_VISIBILITY");
    if (record && *record) Visibility_WriteTo(FramePath(record, frame).c_str());
    return true;
}

void RunnerGraphics_Shutdown() {
    if (GR_D3D_Device) Graphics_EndScene();
    Graphics_Shutdown();
}

float RunnerGraphics_FpsReal() { return g_DebugOverlayStats.fpsReal; }
