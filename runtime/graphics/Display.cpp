#include "runtime/graphics/Display.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "runtime/values/Error.h"
#include "runtime/graphics/BuiltinShaders.h"
#include "runtime/graphics/Frame.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/Matrix.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/Transform.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/graphics/gl/GLContext.h"
#include "runtime/graphics/sdl/PlatformWindow.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/core/PlatformThread.h"
#include "runtime/graphics/Surface.h"

DisplayState g_DisplayState;
DisplaySharedFlags g_DisplayShared;
float g_GuiTransform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
GfxDevice* GR_D3D_Device = nullptr;
GfxDevice* GR_D3D_Context = nullptr;
GfxSwapChain* g_SwapChain = nullptr;
bool DeviceReady = false;
bool DeviceLost = false;

namespace {

PlatformWindow* g_Window = nullptr;
GLContext* g_Context = nullptr;
GfxTexture* g_BackBuffer = nullptr;       // swap-chain buffer 0, owned by the chain
GfxTexture* g_BackBufferDepth = nullptr;  // default depth buffer of the window size
GPUTexture* g_WhiteRecord = nullptr;      // the 1 x 1 white page's texture
bool g_WindowFullscreen = false;          // what the window was last told
bool g_SwapChainResizing = false;         // read by the window procedure
std::string g_LastCheckMessage;
uint32_t g_CheckFailures = 0;
DeviceFactory g_Factory = Display_DefaultDeviceFactory;

constexpr uint32_t kBlack = 0xFF000000u;

void CreateBackBufferDepth() {
    Gfx_SafeRelease(g_BackBufferDepth);
    if (!GR_D3D_Device) return;
    GfxTextureDesc d;
    d.width = (uint32_t)std::max(g_DisplayState.swapWidth, 1);
    d.height = (uint32_t)std::max(g_DisplayState.swapHeight, 1);
    d.format = GFX_FORMAT_D24_UNORM_S8_UINT;
    d.bindFlags = GFX_BIND_DEPTH_STENCIL;
    Graphics_CheckResult(GR_D3D_Device->CreateTexture2D(d, nullptr, &g_BackBufferDepth),
                         "GR_D3D_Device->CreateTexture2D", __FILE__, __LINE__);
}

void TellWindowFullscreen(bool on) {
    if (g_Window && g_WindowFullscreen != on) g_Window->SetFullscreen(on);
    g_WindowFullscreen = on;
}

// Puts the window's outer top-left corner at the top-left of a client
// rectangle of the given size centred on the window's monitor.
void CentreWindow(int32_t width, int32_t height, bool framed) {
    if (!g_Window) return;
    PlatformRect monitor;
    if (!g_Window->GetMonitorRect(g_Window->GetMonitorIndex(), &monitor)) monitor = {0, 0, 640, 480};
    int32_t left = monitor.left + (monitor.Width() - width) / 2;
    int32_t top = monitor.top + (monitor.Height() - height) / 2;
    int32_t fl = 0, ft = 0, fr = 0, fb = 0;
    if (framed) g_Window->GetFrameExtents(&fl, &ft, &fr, &fb);
    g_Window->SetClientRect(left + fl, top + ft, width, height);
}

}  // namespace

PlatformWindow* Display_Window() { return g_Window; }
GLContext* Display_Context() { return g_Context; }
GfxTexture* Display_BackBuffer() { return g_BackBuffer; }
GfxTexture* Display_BackBufferDepth() { return g_BackBufferDepth; }
GPUTexture* Display_WhiteTextureRecord() { return g_WhiteRecord; }
bool Display_SwapChainResizing() { return g_SwapChainResizing; }

void Display_SetDeviceFactory(DeviceFactory factory) { g_Factory = factory ? factory : Display_DefaultDeviceFactory; }

GfxResult Display_DefaultDeviceFactory(PlatformWindow* window, GLContext** context, GfxDevice** device) {
    *context = nullptr;
    *device = nullptr;
    if (!window) return GFX_E_INVALIDARG;
    std::string error;
    GLContext* c = window->CreateGLContext(&error);
    if (!c) {
        Graphics_Console("%s\n", error.c_str());
        return GFX_E_FAIL;
    }
    GfxResult r = Gfx_CreateGLDevice(c, device);
    if (Gfx_Failed(r)) {
        Graphics_Console("OpenGL 3.3 core is not available through %s\n", c->ProviderName());
        delete c;
        return r;
    }
    *context = c;
    return GFX_OK;
}

const std::string& Graphics_LastCheckMessage() { return g_LastCheckMessage; }
uint32_t Graphics_CheckFailureCount() { return g_CheckFailures; }

void Graphics_CheckResult(GfxResult result, const char* call, const char* file, int32_t line) {
    if (result >= 0 || DeviceLost) return;
    const char* name = file ? file : "";
    const char* slash = std::max(std::strrchr(name, '/'), std::strrchr(name, '\\'));
    if (slash) name = slash;
    char text[1024];
    std::snprintf(text, sizeof text, "Win32 function failed: HRESULT: 0x%x\n\nCall: %s at line %d in file %s",
                  (uint32_t)result, call ? call : "", line, name);
    std::string message = text;
    ++g_CheckFailures;
    if (result == GFX_ERROR_DEVICE_REMOVED) {
        DeviceLost = true;
        GfxResult reason = GR_D3D_Device ? GR_D3D_Device->GetDeviceRemovedReason() : GFX_OK;
        std::snprintf(text, sizeof text, "\nDevice lost - reason: 0x%x\n", (uint32_t)reason);
        message += text;
        g_LastCheckMessage = message;
        if (reason == GFX_ERROR_DEVICE_REMOVED) {
            Debug_Printf("%s", message.c_str());
            return;
        }
    }
    g_LastCheckMessage = message;
    Runner_ShowMessageBox(message.c_str());
}

void Graphics_CreateDevice() {
    DeviceLost = false;
    GLContext* context = nullptr;
    GfxDevice* device = nullptr;
    GfxResult r = g_Factory(g_Window, &context, &device);
    Graphics_CheckResult(r, "", __FILE__, __LINE__);
    if (Gfx_Failed(r) || !device) return;
    GR_D3D_Device = GR_D3D_Context = device;
    g_Context = context;
    ++g_DeviceGeneration;
    // The log names the renderer the driver reports, so a run on the
    // software rasteriser says so.
    const char* renderer = device->Caps().renderer.empty() ? "unnamed renderer" : device->Caps().renderer.c_str();
    switch (device->Caps().driverType) {
        case GFX_DRIVER_HARDWARE: Graphics_Console("OpenGL: Using hardware renderer %s\n", renderer); break;
        case GFX_DRIVER_WARP: Graphics_Console("OpenGL: Using software renderer %s\n", renderer); break;
        case GFX_DRIVER_REFERENCE: Graphics_Console("OpenGL: Using reference renderer %s\n", renderer); break;
        default: break;
    }
}

void Graphics_CreateSwapChain(PlatformWindow* window, int32_t width, int32_t height, uint32_t flags) {
    DisplayState& s = g_DisplayState;
    g_Window = window;
    s.creationFlags = flags;
    s.windowWidth = width;
    s.windowHeight = height;
    s.swapWidth = width;
    s.swapHeight = height;
    GfxDevice* d = GR_D3D_Device;
    if (!d) return;
    if (g_SwapChain) {
        Graphics_Console("Resizing swap chain...\n");
        g_SwapChainResizing = true;
        d->OMSetRenderTargets(0, nullptr, nullptr);
        g_BackBuffer = nullptr;
        GfxResult r = g_SwapChain->ResizeBuffers(2, (uint32_t)s.swapWidth, (uint32_t)s.swapHeight,
                                                 GFX_FORMAT_B8G8R8A8_UNORM, 0);
        if (s.fullscreenRequested) {
            GfxResult f = g_SwapChain->SetFullscreenState(true);
            if (f == GFX_ERROR_NOT_CURRENTLY_AVAILABLE) {
                Graphics_Console(
                    "Couldn't set app to fullscreen as it's occluded by something. Will try again later...\n");
                s.fullscreenActive = 0;
            } else {
                s.fullscreenActive = 1;
                TellWindowFullscreen(true);
            }
        } else {
            g_SwapChain->SetFullscreenState(false);
            s.fullscreenActive = 0;
            TellWindowFullscreen(false);
        }
        if (!Gfx_Failed(r))
            r = g_SwapChain->ResizeBuffers(2, (uint32_t)s.swapWidth, (uint32_t)s.swapHeight,
                                           GFX_FORMAT_B8G8R8A8_UNORM, 0);
        g_SwapChainResizing = false;
        if (r == GFX_ERROR_DEVICE_REMOVED) {
            Graphics_RecoverLostDevice();
            return;
        }
        Graphics_CheckResult(r, "g_SwapChain->ResizeBuffers", __FILE__, __LINE__);
    } else {
        d->OMSetRenderTargets(0, nullptr, nullptr);
        g_BackBuffer = nullptr;
        d->Flush();
        PlatformRect output;
        if (window && window->GetMonitorRect(0, &output)) {
            s.displayWidth = output.right;
            s.displayHeight = output.bottom;
        }
        GfxSwapChainDesc desc;
        desc.width = (uint32_t)s.swapWidth;
        desc.height = (uint32_t)s.swapHeight;
        desc.format = GFX_FORMAT_B8G8R8A8_UNORM;
        desc.bufferCount = 1;
        desc.windowed = !s.fullscreenRequested;
        desc.flags = 2;
        GfxResult r = d->CreateSwapChain(desc, &g_SwapChain);
        Graphics_CheckResult(r, "pDXGIFactory->CreateSwapChain", __FILE__, __LINE__);
        s.fullscreenActive = s.fullscreenRequested && r != GFX_STATUS_OCCLUDED;
        if (s.fullscreenRequested && r == GFX_STATUS_OCCLUDED)
            Graphics_Console("Couldn't set app to fullscreen as it's occluded by something. Will try again later...\n");
        if (s.fullscreenActive) TellWindowFullscreen(true);
    }
    if (!g_SwapChain) return;
    Graphics_CheckResult(g_SwapChain->GetBuffer(0, &g_BackBuffer), "g_SwapChain->GetBuffer", __FILE__, __LINE__);
    if (!g_BackBuffer) return;
    Graphics_SetDeviceViewport(0, 0, (int32_t)g_BackBuffer->desc.width, (int32_t)g_BackBuffer->desc.height);
    d->OMSetRenderTargets(1, &g_BackBuffer, nullptr);
    const float black[4] = {0, 0, 0, 1};
    d->ClearRenderTargetView(g_BackBuffer, black);
    s.pendingWidth = s.pendingHeight = -1;
}

bool Graphics_InitDisplay(PlatformWindow* window, int32_t width, int32_t height, uint32_t flags) {
    DisplayState& s = g_DisplayState;
    g_Window = window;
    if (flags & 1) {
        s.savedWidth = width;
        s.savedHeight = height;
        Display_GetMonitorSize(&width, &height);
        s.windowWidth = s.areaWidth = width;
        s.windowHeight = s.areaHeight = height;
    }
    s.fullscreenRequested = s.fullscreenActive = g_DisplayShared.fullscreen = (flags & 1) ? 1 : 0;
    s.aaLevel = 0;
    g_FrameTiming.vsync = (flags & 2) ? 1 : 0;
    Graphics_CreateDevice();
    Graphics_CreateSwapChain(window, width, height, flags);
    GPUTexture_UpdateMaxSize();
    GPUTexture_ResetInternal();
    CreateBackBufferDepth();
    VertexBuilder_CreateAll();
    g_GraphicsUpcalls.nativeShadersRecreate();
    g_GpuStateCache.flags |= 0x7FFF;
    DeviceReady = GR_D3D_Device != nullptr;
    s.interpolate = (flags & 8) ? 1 : 0;
    s.keepAspect = (flags & 16) ? 1 : 0;
    if (GfxDevice* d = GR_D3D_Device) {
        s.aaSupported = 0;
        for (uint32_t count : {2u, 4u, 8u, 16u}) {
            uint32_t levels = 0;
            Graphics_CheckResult(d->CheckMultisampleQualityLevels(GFX_FORMAT_R8G8B8A8_UNORM, count, &levels),
                                 "GR_D3D_Device->CheckMultisampleQualityLevels", __FILE__, __LINE__);
            if (levels) s.aaSupported |= 1u << count;
        }
        for (uint32_t count : {2u, 4u, 8u, 16u}) {
            uint32_t levels = 0;
            Graphics_CheckResult(d->CheckMultisampleQualityLevels(GFX_FORMAT_D24_UNORM_S8_UINT, count, &levels),
                                 "GR_D3D_Device->CheckMultisampleQualityLevels", __FILE__, __LINE__);
            if (!levels) s.aaSupported &= ~(1u << count);
        }
    }
    return true;
}

bool GR_D3D_Init(PlatformWindow* window, int32_t width, int32_t height, uint32_t flags) {
    DisplayState& s = g_DisplayState;
    // The drawing area is the window's client area as the runner made it.
    PlatformRect client;
    if (window && window->GetClientRect(&client) && client.Width() > 0 && client.Height() > 0) {
        s.areaWidth = client.Width();
        s.areaHeight = client.Height();
    }
    s.screenWidth = std::min(width, s.areaWidth);
    s.screenHeight = std::min(height, s.areaHeight);
    bool result = Graphics_InitDisplay(window, s.screenWidth, s.screenHeight, flags);
    float identity[16];
    Matrix_Identity(identity);
    Graphics_SetMatrix(MATRIX_WORLD, identity);
    g_GraphicsUpcalls.texturePagesReset();
    g_RenderStateManager.Reset();
    Graphics_ApplyDefaultStates();
    Graphics_ClearTargets(kBlack, 1.0f, 7);
    if (GR_D3D_Device) {
        VertexBatch_Flush();
        Graphics_SetViewport(0, 0, s.windowWidth, s.windowHeight);
    }
    Graphics_SetupView(0, 0, (float)s.windowWidth, (float)s.windowHeight, 0);
    Graphics_InitOverlay();
    if (s.whiteTexture == -1 && !g_WhiteRecord) {
        const uint32_t white = 0xFFFFFFFFu;
        s.whiteTexture = g_GraphicsUpcalls.texturePageFromPixels(&white, 1, 1);
        g_WhiteRecord = GPUTexture_CreateFromRaw32(&white, 1, 1);
    }
    return result;
}

void Graphics_SetScreenSize(int32_t width, int32_t height) {
    DisplayState& s = g_DisplayState;
    width = std::min(width, s.areaWidth);
    height = std::min(height, s.areaHeight);
    if (width == s.screenWidth && height == s.screenHeight) return;
    s.screenWidth = width;
    s.screenHeight = height;
    if (GR_D3D_Device) {
        VertexBatch_Flush();
        s.viewportX = s.viewportY = 0;
        s.viewportWidth = width;
        s.viewportHeight = height;
        Graphics_SetDeviceViewport(0, 0, width, height);
    }
    Graphics_SetupView(0, 0, (float)width, (float)height, 0);
}

void Graphics_SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!GR_D3D_Device) return;
    VertexBatch_Flush();
    DisplayState& s = g_DisplayState;
    s.viewportX = x;
    s.viewportY = y;
    s.viewportWidth = width;
    s.viewportHeight = height;
    Graphics_SetDeviceViewport(x, y, width, height);
}

void Graphics_GetScreenSize(int32_t* width, int32_t* height) {
    *width = g_DisplayState.screenWidth;
    *height = g_DisplayState.screenHeight;
}

uint32_t Graphics_GetPixel(int32_t x, int32_t y) {
    GPUTexture* target = RenderTarget_Get(RenderTarget_Top(), 0);
    if (!target) target = g_ScreenTarget;
    uint32_t* pixel = GPUTexture_ReadRect(target, x, y, 1, 1);
    if (!pixel) return 0;
    uint32_t value = pixel[0];
    MemoryManager_Free(pixel);
    return value;
}

void Graphics_SetAALevel(int32_t level) {
    DisplayState& s = g_DisplayState;
    s.aaLevel = (level > 0 && level < 32 && (s.aaSupported & (1u << level))) ? level : 0;
}

bool Graphics_GetInterpolation() { return g_RenderStateManager.GetSamplerState(0, SS_MAGFILTER) == 1; }
bool Graphics_ShadersSupported() { return true; }
int32_t Display_GetWidth() { return g_DisplayState.displayWidth; }
int32_t Display_GetHeight() { return g_DisplayState.displayHeight; }

void Display_WindowToGui(float x, float y, float* gx, float* gy) {
    const float* m = g_GuiTransform;
    *gx = x * m[0] + y * m[4] + m[12];
    *gy = x * m[1] + y * m[5] + m[13];
}

int32_t Window_GetAreaWidth() { return g_DisplayState.areaWidth; }
int32_t Window_GetAreaHeight() { return g_DisplayState.areaHeight; }

void Window_ApplyPendingSize() {
    DisplayState& s = g_DisplayState;
    if (s.fullscreenRequested || s.fullscreenActive || s.pendingWidth == -1 || s.pendingHeight == -1 || !g_Window)
        return;
    PlatformRect client;
    if (!g_Window->GetClientRect(&client)) return;
    g_Window->SetClientRect(client.left, client.top, s.pendingWidth, s.pendingHeight);
    Graphics_SetScreenSize(s.pendingWidth, s.pendingHeight);
}

bool Display_Reset() {
    Surface_FreeAll();
    Display_ApplyChanges();
    Graphics_ClearTargets(kBlack, 1.0f, 7);
    if (g_GraphicsUpcalls.isVersion2()) g_RenderStateManager.ReapplyAll();
    else Graphics_ApplyDefaultStates();
    return true;
}

bool Display_ApplyChanges() {
    DisplayState& s = g_DisplayState;
    bool F = s.fullscreenRequested != 0;
    g_FrameTiming.vsyncFallback = 0;
    bool leaving, staying;
    if (!F && s.savedWidth != -1) {
        if (s.pendingWidth == -1) {
            s.pendingWidth = s.savedWidth;
            s.pendingHeight = s.savedHeight;
        }
        s.savedWidth = s.savedHeight = -1;
        leaving = true;
        staying = false;
    } else {
        leaving = s.fullscreenActive != 0;
        staying = F && s.fullscreenActive;
    }
    bool pending = s.pendingWidth != -1 && s.pendingHeight != -1 && !staying;
    int32_t targetW = pending ? s.pendingWidth : s.windowWidth;
    int32_t targetH = pending ? s.pendingHeight : s.windowHeight;
    if ((targetW == s.windowWidth && targetH == s.windowHeight) || staying) s.skipWindowResize = 1;
    if (!F) {
        if (leaving) g_DisplayShared.fullscreen = 0;
        if (pending) {
            bool differs = s.pendingWidth != s.windowWidth || s.pendingHeight != s.windowHeight;
            s.windowWidth = s.windowedWidth = s.pendingWidth;
            s.windowHeight = s.windowedHeight = s.pendingHeight;
            if (differs) {
                s.areaWidth = s.pendingWidth;
                s.areaHeight = s.pendingHeight;
            }
        }
        Graphics_CreateSwapChain(g_Window, s.windowWidth, s.windowHeight, s.creationFlags);
        if (!s.skipWindowResize) {
            Graphics_Console("Resizing window...\n");
            CentreWindow(s.windowWidth, s.windowHeight, !(s.creationFlags & 0x4000));
        }
    } else {
        if (!staying) {
            g_DisplayShared.fullscreen = 1;
            int32_t mw = 0, mh = 0;
            Display_GetMonitorSize(&mw, &mh);
            s.windowWidth = s.areaWidth = s.displayWidth = mw;
            s.windowHeight = s.areaHeight = s.displayHeight = mh;
        }
        if (pending) {
            s.windowedWidth = s.pendingWidth;
            s.windowedHeight = s.pendingHeight;
        }
        if (!s.skipWindowResize) {
            Graphics_Console("Resizing fullscreen window...\n");
            CentreWindow(s.windowWidth, s.windowHeight, false);
        }
        Graphics_CreateSwapChain(g_Window, s.windowWidth, s.windowHeight, s.creationFlags);
    }
    s.skipWindowResize = 0;
    GPUTexture_RecreateScreenTarget();
    CreateBackBufferDepth();
    Graphics_SetScreenSize(s.windowWidth, s.windowHeight);
    Graphics_ClearTargets(kBlack, 1.0f, 7);
    if (!staying) s.pendingWidth = s.pendingHeight = -1;
    return true;
}

void Display_GetMonitorSize(int32_t* width, int32_t* height) {
    PlatformRect r;
    if (g_Window && g_Window->GetMonitorRect(g_Window->GetMonitorIndex(), &r)) {
        *width = r.Width();
        *height = r.Height();
        return;
    }
    if (g_Window && g_Window->GetMonitorRect(0, &r)) {
        *width = r.Width();
        *height = r.Height();
        return;
    }
    *width = g_DisplayState.displayWidth;
    *height = g_DisplayState.displayHeight;
}

namespace {
// The swap chain's size after the display reset on its way, as
// Display_ApplyChanges gives it; false with none coming or no new size.
bool ComingSwapSize(int32_t* width, int32_t* height) {
    const DisplayState& s = g_DisplayState;
    if (s.displayChangeCountdown < 1) return false;
    if (s.fullscreenRequested) {
        if (s.fullscreenActive) return false;  // staying full screen
        Display_GetMonitorSize(width, height);
    } else if (s.pendingWidth != -1 && s.pendingHeight != -1) {
        *width = s.pendingWidth;
        *height = s.pendingHeight;
    } else if (s.savedWidth != -1) {
        *width = s.savedWidth;
        *height = s.savedHeight;
    } else {
        return false;
    }
    return *width > 0 && *height > 0 && (*width != s.swapWidth || *height != s.swapHeight);
}

// The coming buffer is made in two steps, each in a wait that has the
// time it took last: the buffer with its one-to-one blit, which the reset
// needs (a software renderer builds the blit's program in 15 to 25 ms),
// then its scaled blit, for a later change of scale (45 ms: longer than a
// wait at 30 frames a second, so left to a slower room's or none).
struct PrepareState {
    const GfxSwapChain* chain = nullptr;  // the chain and size the steps made are for
    int32_t width = 0, height = 0;
    int32_t steps = 0;
    int64_t stepMicros[2] = {20000, 45000};
};
PrepareState g_Prepare;
}  // namespace

int64_t Display_IdleTime(int64_t waitMicros) {
    const DisplayState& s = g_DisplayState;
    PrepareState& p = g_Prepare;
    int32_t width = 0, height = 0;
    if (waitMicros <= 0 || !g_SwapChain || !g_Context || g_Context->IsHeadless() ||
        !ComingSwapSize(&width, &height))
        return waitMicros;
    if (g_SwapChain != p.chain || width != p.width || height != p.height) {
        p.chain = g_SwapChain;
        p.width = width;
        p.height = height;
        p.steps = 0;
    }
    // The reset is this frame's after the countdown's last wait: the buffer
    // it takes is made then whatever the wait.
    bool last = s.displayChangeCountdown == 1;
    int64_t left = waitMicros;
    while (p.steps < 2 && (left >= p.stepMicros[p.steps] || (last && p.steps == 0))) {
        int64_t start = PlatformClock_MonotonicMicros();
        g_SwapChain->PrepareBuffers((uint32_t)width, (uint32_t)height, GFX_FORMAT_B8G8R8A8_UNORM, p.steps == 1);
        int64_t took = PlatformClock_MonotonicMicros() - start;
        // A slow step counts at once; a fast one brings the estimate halfway down.
        p.stepMicros[p.steps] = std::max(took, (p.stepMicros[p.steps] + took) / 2);
        ++p.steps;
        left -= took;
    }
    return std::max<int64_t>(left, 0);
}

void Display_FrameTick() {
    DisplayState& s = g_DisplayState;
    if (s.displayChangeCountdown > 1) {
        Window_ApplyPendingSize();
        --s.displayChangeCountdown;
    } else if (s.displayChangeCountdown == 1) {
        Display_Reset();
        s.displayChangeCountdown = 0;
    }
}

void Graphics_RecoverLostDevice() {
    DisplayState& s = g_DisplayState;
    g_BackBuffer = nullptr;
    Gfx_SafeRelease(g_SwapChain);
    if (GR_D3D_Device) {
        GR_D3D_Device->OMSetRenderTargets(0, nullptr, nullptr);
        GR_D3D_Device->Flush();
    }
    Surface_FreeAll();
    Gfx_SafeRelease(g_BackBufferDepth);
    GPUTexture_ReleaseDeviceObjects(g_ScreenTarget);
    VertexBuilder_ReleaseAll();
    g_GraphicsUpcalls.nativeShadersRelease();
    GPUTexture_ReleaseAllDeviceObjects();
    GpuState_ReleaseAll();
    GPUTexture_ForgetStages();
    delete GR_D3D_Device;
    GR_D3D_Device = GR_D3D_Context = nullptr;
    delete g_Context;
    g_Context = nullptr;
    DeviceReady = false;

    Graphics_CreateDevice();
    Graphics_CreateSwapChain(g_Window, s.swapWidth, s.swapHeight, s.creationFlags);
    GPUTexture_UpdateMaxSize();
    GPUTexture_EnsureDeviceObjects(g_ScreenTarget, false, -1);
    CreateBackBufferDepth();
    VertexBuilder_CreateAll();
    g_GraphicsUpcalls.nativeShadersRecreate();
    g_GpuStateCache.flags |= 0x7FFF;
    DeviceReady = GR_D3D_Device != nullptr;
}

void Graphics_ReleaseDevice() {
    GPUTexture_ReleaseDeviceObjects(g_ScreenTarget);
    Gfx_SafeRelease(g_BackBufferDepth);
    VertexBuilder_ReleaseAll();
    GpuState_ReleaseAll();
    g_BackBuffer = nullptr;
    Gfx_SafeRelease(g_SwapChain);
    if (GR_D3D_Device) {
        GR_D3D_Device->OMSetRenderTargets(0, nullptr, nullptr);
        GR_D3D_Device->Flush();
        Surface_FreeAll();
        g_GraphicsUpcalls.nativeShadersRelease();
        GPUTexture_ReleaseAllDeviceObjects();
        GPUTexture_ForgetStages();
        delete GR_D3D_Device;
        GR_D3D_Device = GR_D3D_Context = nullptr;
        delete g_Context;
        g_Context = nullptr;
    }
    // Objects made under the device are inert now; this frees what they held.
    GPUTexture_ReleaseAllDeviceObjects();
    DeviceReady = false;
}

void Graphics_Shutdown() {
    g_DisplayState.whiteTexture = -1;
    GPUTexture_Free(g_WhiteRecord);
    g_WhiteRecord = nullptr;
    Surface_FreeAll();
    Surface_ReleaseMapped();
    g_GraphicsUpcalls.vertexBuffersReleaseAll();
    Graphics_ReleaseDevice();
    GPUTexture_FreeInternal();
    MemoryManager_Free(g_VertexBatch.vertices);
    // The frame count goes on into a restarted pass: what is marked with a
    // frame number (the base-size draw's waits, idle pages, cached glyphs)
    // keeps its meaning.
    const uint64_t frames = g_VertexBatch.frameCounter;
    g_VertexBatch = VertexBatch();
    g_VertexBatch.frameCounter = frames;
    g_FrameTiming = FrameTiming();
    g_WindowFullscreen = false;
    // The window belongs to whoever made it and may go once the display is
    // down: a later window call must not reach it.
    g_Window = nullptr;
}

void Graphics_InitOverlay() { g_GraphicsUpcalls.overlayInit(); }
void Graphics_AfterSpriteTexturesHook() {}
void Graphics_GameEndHook() {}
void Display_BeforeDialog() {}

namespace {
const uint8_t* g_ChunkBlock = nullptr;
size_t g_ChunkExtent = 0;
}  // namespace

void TextureChunk_SetBlock(const uint8_t* block, uint32_t available) {
    g_ChunkBlock = block;
    g_ChunkExtent = 0;
    if (!block || available < 4) return;
    uint32_t count;
    std::memcpy(&count, block, 4);
    // A count larger than the block holds is cut to the pairs that are there.
    count = std::min<uint32_t>(count, (available - 4) / 8);
    size_t extent = 4 + (size_t)count * 8;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t size, offset;
        std::memcpy(&size, block + 4 + i * 8, 4);
        std::memcpy(&offset, block + 8 + i * 8, 4);
        extent = std::max(extent, (size_t)offset + size);
    }
    g_ChunkExtent = std::min<size_t>(extent, available);
}

bool TextureChunk_Contains(const void* pointer) {
    auto p = (const uint8_t*)pointer;
    return g_ChunkBlock && p >= g_ChunkBlock && p < g_ChunkBlock + g_ChunkExtent;
}

bool TextureBlob_GetSize(const uint8_t* header, int32_t* width, int32_t* height) {
    uint16_t w, h;
    std::memcpy(&w, header + 4, 2);
    std::memcpy(&h, header + 6, 2);
    *width = w;
    *height = h;
    return true;
}
