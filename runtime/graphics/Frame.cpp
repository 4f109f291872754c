#include "runtime/graphics/Frame.h"

#include <algorithm>
#include <cmath>

#include "runtime/graphics/Display.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/Matrix.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/Transform.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/core/Support_Various.h"
#include "runtime/graphics/sdl/PlatformWindow.h"

FrameTiming g_FrameTiming;
int32_t g_DebugOverlayFlags = 0;

namespace {

void ResetWaitRing() {
    FrameTiming& f = g_FrameTiming;
    f.waitWrite = f.waitRead = f.longWaits = 0;
}

}  // namespace

bool Graphics_StartFrame() {
    if (!GR_D3D_Device) return false;
    Graphics_BeginScene();
    return true;
}

bool Graphics_EndFrame(bool present) {
    if (!GR_D3D_Device) return false;
    FrameTiming& f = g_FrameTiming;
    Graphics_EndScene();
    if (present) {
        int64_t start = Timing_Time();
        Graphics_Present();
        f.presentTime = Timing_Time() - start - f.presentWaitTime;
    } else {
        Graphics_FrameTimeWait();
        f.presentTime = 0;
    }
    return true;
}

void Graphics_BeginScene() {
    FrameTiming& f = g_FrameTiming;
    if (f.sceneBegun || !GR_D3D_Device) return;
    GPUTexture_UnbindAllStages();
    RenderTarget_Set(0, g_ScreenTarget);
    f.sceneBegun = 1;
    g_GraphicsUpcalls.overlayBeginFrame();
}

void Graphics_EndScene() {
    FrameTiming& f = g_FrameTiming;
    if (!f.sceneBegun) return;
    g_GraphicsUpcalls.overlayDraw();
    if (GR_D3D_Device) {
        VertexBatch_Flush();
        VertexBatch_EndFrame();
    }
    f.sceneBegun = 0;
}

bool Graphics_FrameTimeWait() {
    FrameTiming& f = g_FrameTiming;
    f.previousFrameStart = f.frameStart;
    int64_t now = Timing_Time();
    if (f.frameStart == -1) f.frameStart = now;
    int64_t period = (int64_t)(1000000 / std::max(f.targetFrameRate, 1));
    int64_t refreshPeriod = (int64_t)(1000000.0f / (f.refreshRate > 0 ? f.refreshRate : 60.0f));
    bool result;
    if (g_DisplayState.displayChangeCountdown == 1) {
        result = false;
    } else if (f.vblanksPerFrame < 1) {
        result = true;
    } else {
        int64_t elapsed = now - f.frameStart;
        if (elapsed - f.timingCarry >= period) {
            result = true;  // already late: no wait, the lateness is carried
        } else {
            int64_t sleep = std::clamp<int64_t>(period - 1500 - elapsed + f.timingCarry, 0, 1000000);
            Timing_Sleep(g_GraphicsUpcalls.runIdleWork(sleep), true);
            if (!g_SwapChain || !g_SwapChain->GetContainingOutput()) {
                if (!f.vsyncFallback)
                    Graphics_Console(
                        "Vsync timing not supported in this output configuration - reverting to sleep-based "
                        "timing\n");
                f.vsyncFallback = 1;
                ResetWaitRing();
            } else {
                int64_t before = Timing_Time();
                g_SwapChain->WaitForVBlank();
                int64_t wait = Timing_Time() - before;
                bool longWait = (double)wait > 1.1 * (double)refreshPeriod;
                int32_t next = (f.waitWrite + 1) % 60;
                if (next == f.waitRead) {
                    if ((double)f.vblankWaits[f.waitRead] > 1.1 * (double)refreshPeriod) --f.longWaits;
                    f.waitRead = (f.waitRead + 1) % 60;
                }
                f.vblankWaits[f.waitWrite] = wait;
                if (longWait) ++f.longWaits;
                f.waitWrite = next;
                if (f.longWaits >= 10) {
                    Graphics_Console("Vsync wait times out of bounds - reverting to sleep based timing\n");
                    f.vsyncFallback = 1;
                    ResetWaitRing();
                }
            }
            result = false;
        }
    }
    f.frameStart = Timing_Time();
    if (f.previousFrameStart != -1)
        f.timingCarry = std::clamp<int64_t>(f.previousFrameStart + f.timingCarry - f.frameStart + period,
                                            -refreshPeriod, refreshPeriod);
    return result;
}

void Graphics_Present() {
    FrameTiming& f = g_FrameTiming;
    DisplayState& s = g_DisplayState;
    PlatformWindow* window = Display_Window();
    if (!f.windowShown && window) {
        f.windowShown = true;
        window->Show();
        int times = (s.creationFlags & 0x4000) ? 1 : 10;
        for (int i = 0; i < times; ++i) window->PumpMessages();
    }
    Graphics_PresentBlit();
    f.presentWaitTime = 0;
    if (f.presentDeadline > 0) {
        int64_t before = Timing_Time();
        int64_t left = g_GraphicsUpcalls.runIdleWork(f.presentDeadline - before);
        f.presentDeadline = 0;
        if (left > 0) Timing_Sleep(left, true);
        f.presentWaitTime = Timing_Time() - before;
    }
    if (!g_SwapChain) return;
    if (s.displayChangeCountdown == 1) {
        g_SwapChain->presentSource = nullptr;
        return;
    }
    uint32_t interval;
    if (f.sleepTiming || f.vsyncFallback) {
        interval = f.vsync ? 1 : 0;
    } else {
        int64_t before = Timing_Time();
        bool r = Graphics_FrameTimeWait();
        f.presentWaitTime = Timing_Time() - before;
        interval = (!r || f.vblanksPerFrame != 0) ? 1 : 0;
    }
    GfxResult r = g_SwapChain->Present(interval, 0);
    if (r == GFX_ERROR_DEVICE_REMOVED || r == GFX_ERROR_DEVICE_RESET) {
        Graphics_RecoverLostDevice();
    } else if (r == GFX_ERROR_INVALID_CALL) {
        if (g_DisplayShared.focus) {
            Graphics_CreateSwapChain(window, s.swapWidth, s.swapHeight, s.creationFlags);
            GPUTexture_RecreateScreenTarget();
            Timing_Sleep(1000000, false);
        }
    } else {
        Graphics_CheckResult(r, "", __FILE__, __LINE__);
    }
    if (window) {
        float rate = window->GetRefreshRate();
        if (rate > 0) f.refreshRate = f.compositorRate = rate;
        int32_t monitor = window->GetMonitorIndex();
        if (monitor != f.lastMonitor) {
            f.lastMonitor = monitor;
            f.vsyncFallback = 0;
            ResetWaitRing();
        }
        f.refreshRate = std::min(f.refreshRate, f.compositorRate);
    }
}

void Graphics_PresentAgain() {
    if (!GR_D3D_Device || !g_SwapChain || !g_FrameTiming.windowShown) return;
    Graphics_PresentBlit();
    g_SwapChain->Present(0, 0);
}

void Graphics_SetVsync(bool on) { g_FrameTiming.vsync = on ? 1 : 0; }

void Graphics_SetFrameRate(int32_t gameSpeed) {
    FrameTiming& f = g_FrameTiming;
    f.targetFrameRate = gameSpeed;
    if (f.sleepTiming) return;
    int32_t base = f.vsync ? 1 : 0;
    f.vblanksPerFrame = base;
    if (gameSpeed > 0) {
        double ratio = (double)f.refreshRate / gameSpeed;
        double whole = std::round(ratio);
        if (std::fabs(ratio - whole) < 0.1 && whole < 5) f.vblanksPerFrame = std::max((int32_t)whole, base);
    }
}

void Graphics_SetTimingMethod(int32_t method) {
    if (method == 0) g_FrameTiming.sleepTiming = 1;
    else if (method == 1) g_FrameTiming.sleepTiming = 0;
}

int32_t Graphics_GetTimingMethod() { return g_FrameTiming.sleepTiming ? 0 : 1; }

namespace {

// The screen target's picture when the whole of it fills the back buffer one
// to one: then presenting shows it as it stands, with no copy into the buffer.
GfxTexture* OneToOneScreen(const GfxTexture* backBuffer) {
    GPUTexture* t = g_ScreenTarget;
    if (t) GPUTexture_EnsureDeviceObjects(t, false, -1);
    if (!t || !t->deviceObjects || (t->deviceObjects->flags & 0x2)) return nullptr;  // multisampled: resolved by a draw
    GfxTexture* picture = t->deviceObjects->texture;
    if (!picture || picture->desc.width != backBuffer->desc.width || picture->desc.height != backBuffer->desc.height ||
        (uint32_t)t->width != picture->desc.width || (uint32_t)t->height != picture->desc.height)
        return nullptr;
    const DisplayState& s = g_DisplayState;
    return s.screenWidth >= t->width && s.screenHeight >= t->height ? picture : nullptr;
}

}  // namespace

void Graphics_PresentBlit() {
    GfxDevice* d = GR_D3D_Device;
    GfxTexture* backBuffer = Display_BackBuffer();
    if (!d || !g_ScreenTarget || !backBuffer) return;
    VertexBatch_Flush();
    if (g_SwapChain) {
        g_SwapChain->presentSource = OneToOneScreen(backBuffer);
        if (g_SwapChain->presentSource) return;
    }
    float saved[3][16], identity[16];
    Graphics_GetMatrix(MATRIX_WORLD, saved[0]);
    Graphics_GetMatrix(MATRIX_VIEW, saved[1]);
    Graphics_GetMatrix(MATRIX_PROJECTION, saved[2]);
    int32_t vx, vy, vw, vh;
    Graphics_GetDeviceViewport(&vx, &vy, &vw, &vh);
    Matrix_Identity(identity);
    Graphics_SetMatrices(identity, identity, identity);
    GpuState_Save();
    GpuState_ApplyRenderState(RS_ALPHABLENDENABLE, 0);
    GpuState_ApplyRenderState(RS_ALPHATESTENABLE, 0);
    GpuState_ApplyRenderState(RS_CULLMODE, 0);
    GpuState_ApplyRenderState(RS_ZENABLE, 0);
    GpuState_ApplyRenderState(RS_ZWRITEENABLE, 0);
    GpuState_ApplyRenderState(RS_FOGENABLE, 0);
    GpuState_ApplyRenderState(RS_COLORWRITEENABLE, 15);
    intptr_t shader = g_GraphicsUpcalls.userShaderSuspend();
    int32_t stage = g_VertexBatch.textureStage;
    g_VertexBatch.textureStage = 0;
    d->OMSetRenderTargets(1, &backBuffer, nullptr);
    Graphics_SetDeviceViewport(0, 0, (int32_t)backBuffer->desc.width, (int32_t)backBuffer->desc.height);
    // The part of the screen target the frame was drawn into fills the buffer.
    float u = g_ScreenTarget->width > 0 ? std::min(1.0f, (float)g_DisplayState.screenWidth / g_ScreenTarget->width) : 1;
    float v = g_ScreenTarget->height > 0 ? std::min(1.0f, (float)g_DisplayState.screenHeight / g_ScreenTarget->height)
                                         : 1;
    // Top right, bottom right, bottom left, top left: split top right to bottom left.
    const Vertex24 corners[4] = {{u, 0, 0xFFFFFFFFu, 1, 1, 0.5f},
                                 {u, v, 0xFFFFFFFFu, 1, -1, 0.5f},
                                 {0, v, 0xFFFFFFFFu, -1, -1, 0.5f},
                                 {0, 0, 0xFFFFFFFFu, -1, 1, 0.5f}};
    VertexBatch_AddQuad(g_ScreenTarget, 24, corners);
    VertexBatch_Flush();
    g_VertexBatch.textureStage = stage;
    Graphics_SetMatrices(saved[0], saved[1], saved[2]);
    GpuState_Restore();
    Graphics_SetDeviceViewport(vx, vy, vw, vh);
    RenderTarget_Apply();
    g_GraphicsUpcalls.userShaderResume(shader);
}
