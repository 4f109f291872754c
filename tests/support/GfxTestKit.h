// A graphics back end for a test: a headless window, the display brought up
// on it with a real OpenGL device (EGL surfaceless on Mesa) or with the null
// device, a scene open on the screen target, and the console lines captured.
//
// Drawing helpers put axis-aligned quads through the vertex batch in room
// coordinates (the default view maps room pixel (x, y) to screen pixel (x, y))
// and read pixels back from the screen target.
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/graphics/Display.h"
#include "runtime/graphics/Frame.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/TextureCodec.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/Transform.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/graphics/Window.h"
#include "runtime/graphics/null/NullDevice.h"
#include "runtime/graphics/sdl/PlatformWindow.h"
#include "runtime/core/MemoryManager.h"

// Closing a window's GL library unloads the driver, and the leak checker
// then cannot name the allocations the driver keeps for the process's life,
// so they are not excused as the driver's. Holding one more reference on each
// loaded driver library keeps their names until exit.
inline void GfxTest_KeepDriversLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "mesa") || std::strstr(name, "gallium") || std::strstr(name, "_dri") ||
                         std::strstr(name, "libGL") || std::strstr(name, "libEGL") || std::strstr(name, "LLVM")))
                dlopen(name, RTLD_LAZY | RTLD_NOLOAD);
            return 0;
        },
        nullptr);
}

// The highest the process's resident size has been since the last
// GfxTest_ResetPeakResident (the kernel's high-water mark), over its resident
// size then: what a step held at its highest moment. The reset is false
// where the kernel does not allow it.
inline int64_t GfxTest_StatusBytes(const char* key) {
    long kb = 0;
    char line[256];
    FILE* f = std::fopen("/proc/self/status", "r");
    while (f && std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, std::strlen(key)) == 0) kb = std::strtol(line + std::strlen(key), nullptr, 10);
    if (f) std::fclose(f);
    return (int64_t)kb << 10;
}
inline bool GfxTest_ResetPeakResident(int64_t* residentNow) {
    FILE* reset = std::fopen("/proc/self/clear_refs", "w");
    if (!reset || std::fputs("5", reset) < 0 || std::fclose(reset) != 0) return false;
    *residentNow = GfxTest_StatusBytes("VmRSS:");
    return true;
}
inline int64_t GfxTest_PeakResidentSince(int64_t residentThen) { return GfxTest_StatusBytes("VmHWM:") - residentThen; }

// Console lines written while a GfxConsoleCapture lives.
class GfxConsoleCapture {
public:
    GfxConsoleCapture() : previous_(Graphics_SetConsoleSink(&GfxConsoleCapture::Record)) { Lines().clear(); }
    ~GfxConsoleCapture() { Graphics_SetConsoleSink(previous_); }
    const std::vector<std::string>& lines() const { return Lines(); }
    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& l : Lines()) n += l == line;
        return n;
    }
    void clear() { Lines().clear(); }

private:
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Record(const char* text) { Lines().emplace_back(text); }
    ConsoleSink previous_;
};

inline GfxResult GfxTest_NullFactory(PlatformWindow*, GLContext** context, GfxDevice** device) {
    *context = nullptr;
    return Gfx_CreateNullDevice(device);
}

// Brings the display up; Stop (or the destructor) takes it down again.
class GfxWorld {
public:
    enum Kind { GL, Null };

    // False when the device cannot be made (no EGL on this machine).
    bool Start(int32_t width, int32_t height, Kind kind = GL, PlatformWindow* window = nullptr) {
        GraphicsUpcalls_Reset();
        ResetState();
        window_ = window ? window : PlatformWindow_CreateHeadless(width, height);
        ownsWindow_ = window == nullptr;
        Display_SetDeviceFactory(kind == Null ? GfxTest_NullFactory : nullptr);
        GR_D3D_Init(window_, width, height, 0);
        if (!GR_D3D_Device) {
            Stop();
            return false;
        }
        Graphics_StartFrame();
        return true;
    }

    void Stop() {
        if (GR_D3D_Device) Graphics_EndScene();
        Graphics_Shutdown();
        Display_SetDeviceFactory(nullptr);
        if (ownsWindow_) delete window_;
        window_ = nullptr;
        ownsWindow_ = false;
        // The next test in this process starts from a display that never was.
        ResetState();
    }

    ~GfxWorld() {
        if (window_) Stop();
    }

    PlatformWindow* window() { return window_; }

private:
    static void ResetState() {
        g_DisplayState = DisplayState();
        g_DisplayShared = DisplaySharedFlags();
        g_FrameTiming = FrameTiming();
        g_RenderStateManager = RenderStateManager();
        g_GpuState = GpuState();
        g_GpuStateCache = GpuStateCache();
        g_WindowState = WindowState();
        g_LightTable = LightTable();
    }

    PlatformWindow* window_ = nullptr;
    bool ownsWindow_ = false;
};

#define GFX_START_OR_SKIP(world, w, h)                                                        \
    do {                                                                                      \
        if (!(world).Start((w), (h))) GTEST_SKIP() << "no EGL device can be created here"; \
    } while (0)

// Until `done` holds or a minute has gone: work of other threads (the page
// threads, the texture maker) lands in its own time, which under the
// sanitizers on a busy two-core machine has taken more than five seconds
// for four large pages; the minute only keeps a hang from stalling the run.
template <typename Done>
bool WithinAMinute(Done done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The scheduling class and nice value of this process's thread of the name
// (policy -1 when there is none): how the page threads' priorities are seen.
struct ThreadClass {
    int policy = -1, nice = 0;
};
inline ThreadClass ClassOfThread(const std::string& name) {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string comm;
        std::ifstream in(task.path() / "comm");
        std::getline(in, comm);
        if (comm != name) continue;
        pid_t tid = (pid_t)std::stoi(task.path().filename().string());
        return {sched_getscheduler(tid), getpriority(PRIO_PROCESS, (id_t)tid)};
    }
    return {};
}

// The nice value a thread at the normal priority runs at: the process's own
// (its main thread's), which a run under `nice` raises.
inline int NormalNice() { return getpriority(PRIO_PROCESS, (id_t)getpid()); }

// Colours as the batch stores them: 0xAABBGGRR.
constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
    return r | (g << 8) | (b << 16) | (a << 24);
}

inline void Quad16(float x1, float y1, float x2, float y2, uint32_t colour, float z = 0) {
    auto* v = (Vertex16*)VertexBatch_Alloc(PRIM_TRIANGLELIST, nullptr, 16, 6);
    const Vertex16 a{x1, y1, z, colour}, b{x2, y1, z, colour}, c{x1, y2, z, colour}, d{x2, y2, z, colour};
    v[0] = a; v[1] = b; v[2] = c; v[3] = b; v[4] = d; v[5] = c;
}

inline void Quad24(GPUTexture* texture, float x1, float y1, float x2, float y2, uint32_t colour) {
    auto* v = (Vertex24*)VertexBatch_Alloc(PRIM_TRIANGLELIST, texture, 24, 6);
    const Vertex24 a{0, 0, colour, x1, y1, 0}, b{1, 0, colour, x2, y1, 0}, c{0, 1, colour, x1, y2, 0},
        d{1, 1, colour, x2, y2, 0};
    v[0] = a; v[1] = b; v[2] = c; v[3] = b; v[4] = d; v[5] = c;
}

inline void Quad36(float x1, float y1, float x2, float y2, uint32_t colour, const float normal[3], float z = 0) {
    auto* v = (Vertex36*)VertexBatch_Alloc(PRIM_TRIANGLELIST, nullptr, 36, 6);
    auto make = [&](float x, float y, float u, float w) {
        return Vertex36{x, y, z, normal[0], normal[1], normal[2], colour, u, w};
    };
    const Vertex36 a = make(x1, y1, 0, 0), b = make(x2, y1, 1, 0), c = make(x1, y2, 0, 1), d = make(x2, y2, 1, 1);
    v[0] = a; v[1] = b; v[2] = c; v[3] = b; v[4] = d; v[5] = c;
}

// The screen target's pixels (0xAABBGGRR), row 0 at the top.
inline std::vector<uint32_t> ReadScreen(int32_t x, int32_t y, int32_t w, int32_t h) {
    VertexBatch_Flush();
    uint32_t* p = GPUTexture_ReadRect(g_ScreenTarget, x, y, w, h);
    std::vector<uint32_t> out;
    if (p) out.assign(p, p + (size_t)w * h);
    MemoryManager_Free(p);
    return out;
}

inline uint32_t PixelAt(int32_t x, int32_t y) {
    std::vector<uint32_t> p = ReadScreen(x, y, 1, 1);
    return p.empty() ? 0xDEADBEEF : p[0];
}

inline int Channel(uint32_t colour, int i) { return (int)((colour >> (8 * i)) & 0xFF); }

// A data file's texture reader (the createTexture upcall) for pages written
// as raw 32-bit blobs: the texture of the blob's pixels, -1 for anything else.
inline int32_t GfxTest_RawBlobTexture(const uint8_t* data, uint32_t length, bool, int32_t, int32_t, int32_t,
                                      int32_t) {
    RawBlobInfo info;
    if (!data || !TextureBlob_ParseRaw(data, length, &info) || info.bytesPerPixel != 4) return -1;
    return Texture_CreateFromData(info.width, info.height, info.pixels, (uint32_t)info.width * (uint32_t)info.height * 4);
}

// Each channel within tolerance of the expected colour.
inline ::testing::AssertionResult NearColour(uint32_t actual, uint32_t expected, int tolerance = 1) {
    for (int i = 0; i < 4; ++i)
        if (std::abs(Channel(actual, i) - Channel(expected, i)) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
    return ::testing::AssertionSuccess();
}

inline void ClearScreen(uint32_t colour) {
    int32_t w = g_ScreenTarget ? g_ScreenTarget->width : 0, h = g_ScreenTarget ? g_ScreenTarget->height : 0;
    Graphics_SetViewport(0, 0, w, h);
    Graphics_ClearTargets(colour, 1.0f, 3);
}
