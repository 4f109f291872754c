// RunnerGraphics: the display on the main window for the runner program.
#include "runtime/linux/RunnerGraphics.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/graphics/Display.h"
#include "runtime/graphics/Frame.h"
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

void RunnerGraphics_Shutdown() {
    if (GR_D3D_Device) Graphics_EndScene();
    Graphics_Shutdown();
}

float RunnerGraphics_FpsReal() { return g_DebugOverlayStats.fpsReal; }
