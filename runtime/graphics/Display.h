// The display: the device, the swap chain on the main window, and the
// application of window-size and fullscreen changes.
//
// One device, its immediate context and one swap chain exist between
// GR_D3D_Init and Graphics_Shutdown (null before and after: every entry point
// that touches the device first tests it and does nothing without one). Size
// and fullscreen requests never act at once: they set a pending size and a
// frame countdown, the start of each frame moves the window while the count
// runs, and the frame at which it reaches 1 applies everything in one
// Display_Reset. Device calls are checked by Graphics_CheckResult, which
// reports a failure in a message box and carries on.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/graphics/GfxDevice.h"

class PlatformWindow;
class GLContext;
struct GPUTexture;

struct DisplayState {
    int32_t displayWidth = 640, displayHeight = 480;    // the output showing the window
    int32_t windowWidth = 640, windowHeight = 480;      // applied client size = swap chain size handed over
    int32_t areaWidth = 640, areaHeight = 480;          // drawing area: bounds the screen, sizes the screen target
    int32_t swapWidth = 0, swapHeight = 0;              // size the swap chain was last made or resized with
    int32_t windowedWidth = 640, windowedHeight = 480;  // the window's size when not fullscreen
    int32_t savedWidth = -1, savedHeight = -1;          // windowed size saved when fullscreen is asked for
    int32_t pendingWidth = -1, pendingHeight = -1;      // requested client size not applied yet
    int32_t screenWidth = 640, screenHeight = 480;      // default viewport and view
    int32_t viewportX = -1, viewportY = -1, viewportWidth = -1, viewportHeight = -1;
    uint8_t fullscreenRequested = 0, fullscreenActive = 0;
    int32_t displayChangeCountdown = 0;  // frames until a requested change is applied
    uint8_t skipWindowResize = 0;        // the next change keeps the window rectangle
    uint32_t creationFlags = 0;          // bit 0 fullscreen, 1 vsync, 3 interpolate, 4 keep aspect, 0x4000 borderless
    int32_t aaLevel = 0;                 // multisample count asked for (surfaces read it)
    uint32_t aaSupported = (1u << 2) | (1u << 4) | (1u << 8) | (1u << 16);  // bit n: n samples supported
    uint8_t interpolate = 1;
    uint8_t keepAspect = 0;
    int32_t whiteTexture = -1;  // texture page of the 1 x 1 white pixel
};
extern DisplayState g_DisplayState;

// The window-focus and fullscreen flags the window procedure shares.
struct DisplaySharedFlags {
    uint8_t focus = 1;
    uint8_t fullscreen = 0;
};
extern DisplaySharedFlags g_DisplayShared;

extern GfxDevice* GR_D3D_Device;
extern GfxDevice* GR_D3D_Context;  // the same object: the layer's device is its own immediate context
extern GfxSwapChain* g_SwapChain;
extern bool DeviceReady;
extern bool DeviceLost;

// The window the display works on and the context its device draws with.
PlatformWindow* Display_Window();
GLContext* Display_Context();
// Swap-chain buffer 0 and the default depth buffer of the window size.
GfxTexture* Display_BackBuffer();
GfxTexture* Display_BackBufferDepth();
GPUTexture* Display_WhiteTextureRecord();
// True while the swap chain is being resized (the window procedure ignores resizes then).
bool Display_SwapChainResizing();

// How the device comes to be: the default makes a GL context on the window
// and an OpenGL device on it. Tests install a factory that makes a null device.
using DeviceFactory = GfxResult (*)(PlatformWindow* window, GLContext** context, GfxDevice** device);
void Display_SetDeviceFactory(DeviceFactory factory);
GfxResult Display_DefaultDeviceFactory(PlatformWindow* window, GLContext** context, GfxDevice** device);

// Set-up.
void Graphics_CreateDevice();
void Graphics_CreateSwapChain(PlatformWindow* window, int32_t width, int32_t height, uint32_t flags);
bool Graphics_InitDisplay(PlatformWindow* window, int32_t width, int32_t height, uint32_t flags);
bool GR_D3D_Init(PlatformWindow* window, int32_t width, int32_t height, uint32_t flags);
// Reports a failed device call: "Win32 function failed: HRESULT: 0x%x\n\nCall: %s at line %d in file %s".
void Graphics_CheckResult(GfxResult result, const char* call, const char* file, int32_t line);
// The text of the last failure Graphics_CheckResult reported ("" when none).
const std::string& Graphics_LastCheckMessage();
// How many failures Graphics_CheckResult has reported since start.
uint32_t Graphics_CheckFailureCount();
void Graphics_SetScreenSize(int32_t width, int32_t height);
void Graphics_SetViewport(int32_t x, int32_t y, int32_t width, int32_t height);
void Graphics_GetScreenSize(int32_t* width, int32_t* height);
uint32_t Graphics_GetPixel(int32_t x, int32_t y);
void Graphics_SetAALevel(int32_t level);
bool Graphics_GetInterpolation();
bool Graphics_ShadersSupported();
int32_t Display_GetWidth();
int32_t Display_GetHeight();
int32_t Window_GetAreaWidth();
int32_t Window_GetAreaHeight();

// Window pixels to GUI coordinates as row vectors (row-major 4x4); identity
// until the GUI projection sets it.
extern float g_GuiTransform[16];
void Display_WindowToGui(float x, float y, float* gx, float* gy);

// Display changes.
void Window_ApplyPendingSize();
bool Display_Reset();
bool Display_ApplyChanges();
void Display_GetMonitorSize(int32_t* width, int32_t* height);
// The frame loop's part of a display change, run at the start of each frame
// before Graphics_StartFrame: moves the window while the countdown runs and
// resets the display when it reaches 1.
void Display_FrameTick();
// Main thread, in a frame's wait for the next one (`waitMicros` of it
// left): while a display change counts down, the swap chain's buffer of
// the size the reset will give is made with what presenting it needs, when
// the wait has the time for it (in the countdown's last wait in any case),
// so the frame that resets makes none. Answers the wait left.
int64_t Display_IdleTime(int64_t waitMicros);

// Release.
void Graphics_RecoverLostDevice();
void Graphics_ReleaseDevice();
void Graphics_Shutdown();
void Graphics_InitOverlay();
void Graphics_AfterSpriteTexturesHook();
void Graphics_GameEndHook();
void Display_BeforeDialog();

// The block of embedded texture blobs in the game data file: a 32-bit count
// followed by (size, offset-from-block-start) pairs.
void TextureChunk_SetBlock(const uint8_t* block, uint32_t available);
bool TextureChunk_Contains(const void* pointer);
// Width (unsigned 16 bits at byte 4) and height (at byte 6) of a blob header.
bool TextureBlob_GetSize(const uint8_t* header, int32_t* width, int32_t* height);
