// Splash: reading, fitting and drawing the start-up picture.
#include "runtime/loop/Splash.h"

#include <cstdio>
#include <thread>

#include "runtime/graphics/Display.h"
#include "runtime/graphics/Frame.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/Transform.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/loop/ProcessState.h"
#include "runtime/core/FileSystem.h"
#include "runtime/core/MemoryManager.h"

namespace {

struct SplashState {
    std::string folder;           // "" until set: the program's folder
    int32_t frameDelay = 500;     // milliseconds
    bool read = false;            // the file was read (or failed) once
    GPUTexture* texture = nullptr;  // owns the file's bytes
    int32_t width = 0, height = 0;
    int32_t framesDrawn = 0;      // calls with frame >= 0 since the last release
};
SplashState g_Splash;

std::string SplashPath() {
    std::string folder = g_Splash.folder.empty() ? Runner_GetExecutableFolder() : g_Splash.folder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + SPLASH_FILE_NAME;
}

void Release() {
    if (g_Splash.texture) GPUTexture_Free(g_Splash.texture);
    g_Splash.texture = nullptr;
    g_Splash.read = false;
    g_Splash.width = g_Splash.height = 0;
    g_Splash.framesDrawn = 0;
}

// Reads the file and makes its texture, once; false when either fails.
bool Load() {
    if (g_Splash.read) return g_Splash.texture != nullptr;
    g_Splash.read = true;
    int64_t size = 0;
    uint8_t* bytes = FS_ReadWhole(SplashPath().c_str(), &size);
    if (!bytes) return false;
    if (size <= 0 || size > 0x7FFFFFFF) {
        MemoryManager_Free(bytes);
        return false;
    }
    GPUTextureInfo info{};
    GPUTexture* t = GPUTexture_CreateFromData(bytes, (uint32_t)size, &info, 0, false);
    if (!t) {
        MemoryManager_Free(bytes);  // not an image form the loader knows: the bytes are still ours
        return false;
    }
    if (info.width <= 0 || info.height <= 0) {
        GPUTexture_Free(t);  // a file that does not decode
        return false;
    }
    g_Splash.texture = t;
    g_Splash.width = info.width;
    g_Splash.height = info.height;
    return true;
}

}  // namespace

void Splash_SetFolder(const std::string& folder) {
    Release();
    g_Splash.folder = folder;
}

void Splash_SetFrameDelay(int32_t milliseconds) { g_Splash.frameDelay = milliseconds > 0 ? milliseconds : 0; }

bool Splash_IsWanted() {
    std::string path = SplashPath();
    if (FS_IsDirectory(path)) return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

SplashRect Splash_FitRect(int32_t windowWidth, int32_t windowHeight, int32_t imageWidth, int32_t imageHeight) {
    float W = (float)windowWidth, H = (float)windowHeight;
    SplashRect r{0, 0, W, H};
    if (windowWidth <= 0 || windowHeight <= 0 || imageWidth <= 0 || imageHeight <= 0) return r;
    float ratio = W / H, aspect = (float)imageWidth / (float)imageHeight;
    if (ratio > aspect) {
        float margin = (1.0f - aspect / ratio) / 2.0f * W;
        r.left = margin;
        r.right = W - margin;
    } else if (ratio < aspect) {
        float margin = (1.0f - ratio / aspect) / 2.0f * H;
        r.top = margin;
        r.bottom = H - margin;
    }
    return r;
}

void Splash_Draw(int32_t frame) {
    if (frame < 0) {
        Release();
        return;
    }
    if (!Splash_IsWanted() || !Load()) return;
    int32_t W = g_ScreenTarget ? g_ScreenTarget->width : g_DisplayState.windowWidth;
    int32_t H = g_ScreenTarget ? g_ScreenTarget->height : g_DisplayState.windowHeight;
    if (W > 0 && H > 0 && GR_D3D_Device) {
        SplashRect r = Splash_FitRect(W, H, g_Splash.width, g_Splash.height);
        Graphics_SetupView(0, 0, (float)W, (float)H, 0);
        const uint32_t white = 0xFFFFFFFFu;
        // Top right, bottom right, bottom left, top left: split top right to bottom left.
        const Vertex24 corners[4] = {{1, 0, white, r.right, r.top, 0},
                                     {1, 1, white, r.right, r.bottom, 0},
                                     {0, 1, white, r.left, r.bottom, 0},
                                     {0, 0, white, r.left, r.top, 0}};
        VertexBatch_AddQuad(g_Splash.texture, 24, corners);
    }
    if (g_Splash.framesDrawn++ > 0 && g_Splash.frameDelay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(g_Splash.frameDelay));
}

void Splash_Show(bool headless, void (*processMessages)()) {
    if (headless || !GR_D3D_Device || !Splash_IsWanted()) return;
    bool interpolation = Graphics_GetInterpolation();
    Graphics_SetInterpolation(true);
    for (int32_t i = 0; i < 5; ++i) {
        Graphics_StartFrame();
        Graphics_ClearTargets(0xFF000000u, 1.0f, 3);
        Splash_Draw(i);
        Graphics_EndFrame(true);
        if (processMessages) processMessages();
        VertexBatch_Flush();
    }
    Graphics_SetInterpolation(interpolation);
    Splash_Draw(-1);
}
