// Sprites per second through the vertex batch: N textured 16 x 16 quads (the
// batch's quad kind, four vertices each) per frame from one 64 x 64 texture
// onto a 640 x 480 screen target, headless on Mesa (the frame ends with a
// one-pixel read-back, so the GPU work is counted), and the same frame against
// the null device (the batch's own cost). And a frame's opaque 640 x 480
// background put on the screen target texel for pixel: drawn as a quad, or
// copied as the page and surface draws do when the texels reach the target
// unchanged. And a wavy picture's rows against the picture drawn whole.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "runtime/graphics/Display.h"
#include "runtime/graphics/Frame.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/Transform.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/graphics/GfxDevice.h"
#include "runtime/graphics/null/NullDevice.h"
#include "runtime/graphics/sdl/PlatformWindow.h"
#include "runtime/core/MemoryManager.h"

namespace {

GfxResult NullFactory(PlatformWindow*, GLContext** context, GfxDevice** device) {
    *context = nullptr;
    return Gfx_CreateNullDevice(device);
}

// Opaque pixels of no pattern the renderer could make use of.
void FillWithNoise(std::vector<uint32_t>* pixels) {
    for (size_t i = 0; i < pixels->size(); ++i) (*pixels)[i] = 0xFF000000u | (uint32_t)(i * 2654435761u);
}

struct Scene {
    PlatformWindow* window = nullptr;
    GPUTexture* texture = nullptr;

    bool Start(bool null, int32_t width = 640, int32_t height = 480) {
        GraphicsUpcalls_Reset();
        g_DisplayState = DisplayState();
        g_FrameTiming = FrameTiming();
        window = PlatformWindow_CreateHeadless(width, height);
        Display_SetDeviceFactory(null ? NullFactory : nullptr);
        GR_D3D_Init(window, width, height, 0);
        if (!GR_D3D_Device) return false;
        std::vector<uint32_t> pixels(64 * 64);
        FillWithNoise(&pixels);
        texture = GPUTexture_CreateFromRaw32(pixels.data(), 64, 64);
        return true;
    }

    // Start, or the benchmark skipped with the reason where no device can be made.
    bool StartOrSkip(benchmark::State& state, bool null, int32_t width = 640, int32_t height = 480) {
        if (Start(null, width, height)) return true;
        state.SkipWithError("no EGL device can be created");
        Stop();
        return false;
    }

    void Stop() {
        GPUTexture_Free(texture);
        Graphics_Shutdown();
        Display_SetDeviceFactory(nullptr);
        delete window;
    }

    void Frame(int64_t sprites) {
        Graphics_StartFrame();
        Graphics_ClearTargets(0xFF000000u, 1.0f, 1);
        for (int64_t i = 0; i < sprites; ++i) {
            float x = (float)((i * 37) % 624), y = (float)((i * 101) % 464);
            auto* v = (Vertex24*)VertexBatch_AllocQuads(texture, 24, 1);
            v[0] = {0, 0, 0xFFFFFFFFu, x, y, 0};
            v[1] = {0.25f, 0, 0xFFFFFFFFu, x + 16, y, 0};
            v[2] = {0.25f, 0.25f, 0xFFFFFFFFu, x + 16, y + 16, 0};
            v[3] = {0, 0.25f, 0xFFFFFFFFu, x, y + 16, 0};
        }
        Graphics_EndScene();
        MemoryManager_Free(GPUTexture_ReadRect(g_ScreenTarget, 0, 0, 1, 1));
        NullDevice_ClearDraws(GR_D3D_Device);  // the null device's log of draws, when it is the device
    }
};

// The background: an opaque 640 x 480 texture over the whole target, once a
// frame after the clear; range 1 copies it.
void BM_OpaqueBackgroundHeadlessMesa(benchmark::State& state) {
    Scene scene;
    if (!scene.StartOrSkip(state, false)) return;
    std::vector<uint32_t> pixels(640 * 480);
    FillWithNoise(&pixels);
    GPUTexture* background = GPUTexture_CreateFromRaw32(pixels.data(), 640, 480);
    const bool copy = state.range(0) != 0;
    const float xs[4] = {0, 640, 640, 0}, ys[4] = {0, 0, 480, 480};
    const uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    int64_t copied = 0;
    for (auto _ : state) {
        Graphics_StartFrame();
        Graphics_ClearTargets(0xFF000000u, 1.0f, 1);
        if (copy && GPUTexture_CopyForQuad(background, 0, 0, 640, 480, xs, ys, 0, white, true)) {
            ++copied;
        } else {
            auto* v = (Vertex24*)VertexBatch_AllocQuads(background, 24, 1);
            v[0] = {0, 0, 0xFFFFFFFFu, 0, 0, 0};
            v[1] = {1, 0, 0xFFFFFFFFu, 640, 0, 0};
            v[2] = {1, 1, 0xFFFFFFFFu, 640, 480, 0};
            v[3] = {0, 1, 0xFFFFFFFFu, 0, 480, 0};
        }
        Graphics_EndScene();
        MemoryManager_Free(GPUTexture_ReadRect(g_ScreenTarget, 0, 0, 1, 1));
    }
    if (copy && copied != state.iterations()) state.SkipWithError("the background was drawn, not copied");
    GPUTexture_Free(background);
    scene.Stop();
}

// The floor of a frame's pixels on the software renderer: one pass of the
// cheapest program over a whole screen target of width x height (range 0
// and 1), an opaque texture of its size drawn texel for pixel with blending
// off after the clear (range 2: 0 the clear alone, 1 the clear and the pass,
// 2 the clear and the texture copied onto the target, as a quad texel for
// pixel under no program is; 3 the clear and a texture of half the sides
// drawn over the target magnified twice, point-sampled, as a picture drawn
// at a base size is shown).
void BM_FullSurfacePassHeadlessMesa(benchmark::State& state) {
    const int32_t w = (int32_t)state.range(0), h = (int32_t)state.range(1);
    Scene scene;
    if (!scene.StartOrSkip(state, false, w, h)) return;
    std::vector<uint32_t> pixels((size_t)w * h);
    FillWithNoise(&pixels);
    const bool half = state.range(2) == 3;
    GPUTexture* picture = GPUTexture_CreateFromRaw32(pixels.data(), half ? (w + 1) / 2 : w, half ? (h + 1) / 2 : h);
    const bool pass = state.range(2) == 1 || half, copy = state.range(2) == 2;
    if (half) {
        g_RenderStateManager.SetSamplerState(0, SS_MAGFILTER, 0);
        g_RenderStateManager.SetSamplerState(0, SS_MINFILTER, 0);
    }
    const float fw = (float)w, fh = (float)h;
    const float xs[4] = {0, fw, fw, 0}, ys[4] = {0, 0, fh, fh};
    const uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    int64_t copied = 0;
    for (auto _ : state) {
        Graphics_StartFrame();
        Graphics_ClearTargets(0xFF000000u, 1.0f, 1);
        if (copy && GPUTexture_CopyForQuad(picture, 0, 0, w, h, xs, ys, 0, white, true)) ++copied;
        if (pass) {
            GpuState_SetBlendEnable(false);
            auto* v = (Vertex24*)VertexBatch_AllocQuads(picture, 24, 1);
            v[0] = {0, 0, 0xFFFFFFFFu, 0, 0, 0};
            v[1] = {1, 0, 0xFFFFFFFFu, fw, 0, 0};
            v[2] = {1, 1, 0xFFFFFFFFu, fw, fh, 0};
            v[3] = {0, 1, 0xFFFFFFFFu, 0, fh, 0};
            VertexBatch_Flush();
            GpuState_SetBlendEnable(true);
        }
        Graphics_EndScene();
        MemoryManager_Free(GPUTexture_ReadRect(g_ScreenTarget, 0, 0, 1, 1));
    }
    if (copy && copied != state.iterations()) state.SkipWithError("the picture was not copied");
    state.counters["Mpx/s"] = benchmark::Counter((double)state.iterations() * w * h / 1e6, benchmark::Counter::kIsRate);
    GPUTexture_Free(picture);
    scene.Stop();
}

// What layers drawn over one another cost the software renderer: `layers`
// opaque textures of the target's size (668 x 356, the window at scale 1)
// drawn texel for pixel over the whole target in a frame, each its own draw,
// with blending on (range 1: 1, the factors that keep an opaque source) or
// off (0). With blending off the renderer throws away what a later layer
// covers whole, tile by tile, before shading it. Figures (Release, one
// core, loaded machine): unblended 0.57 ms for one layer and 1.17 for four
// (each further layer 0.2 ms: the tiles the diagonal of its two triangles
// cuts, and its set-up), blended 0.89 and 3.28 (0.8 ms a layer, 3.4 ns a
// pixel): what a frame pays is its blended pixels, not its opaque ones.
void BM_LayersHeadlessMesa(benchmark::State& state) {
    constexpr int32_t w = 668, h = 356;
    Scene scene;
    if (!scene.StartOrSkip(state, false, w, h)) return;
    std::vector<uint32_t> pixels((size_t)w * h);
    FillWithNoise(&pixels);
    GPUTexture* picture = GPUTexture_CreateFromRaw32(pixels.data(), w, h);
    const int64_t layers = state.range(0);
    const bool blend = state.range(1) != 0;
    const float fw = (float)w, fh = (float)h;
    for (auto _ : state) {
        Graphics_StartFrame();
        Graphics_ClearTargets(0xFF000000u, 1.0f, 1);
        GpuState_SetBlendEnable(blend);
        for (int64_t i = 0; i < layers; ++i) {
            auto* v = (Vertex24*)VertexBatch_AllocQuads(picture, 24, 1);
            // A colour just short of opaque white keeps the draw from being
            // told opaque by its vertices (blending stays on where asked).
            const uint32_t c = blend ? 0xFEFFFFFFu : 0xFFFFFFFFu;
            v[0] = {0, 0, c, 0, 0, 0};
            v[1] = {1, 0, c, fw, 0, 0};
            v[2] = {1, 1, c, fw, fh, 0};
            v[3] = {0, 1, c, 0, fh, 0};
            VertexBatch_Flush();
        }
        GpuState_SetBlendEnable(true);
        Graphics_EndScene();
        MemoryManager_Free(GPUTexture_ReadRect(g_ScreenTarget, 0, 0, 1, 1));
    }
    GPUTexture_Free(picture);
    scene.Stop();
}

// The 961 x 540 base picture of a 1920 x 1080 target magnified twice over
// it on our side: read back, each texel written to its 2 x 2 block, and the
// rows put up on the target (what a draw of it magnified costs against it:
// BM_FullSurfacePassHeadlessMesa's pass 3).
void BM_MagnifyOnOurSideHeadlessMesa(benchmark::State& state) {
    constexpr int32_t w = 1920, h = 1080, bw = 961, bh = 540;
    Scene scene;
    if (!scene.StartOrSkip(state, false, w, h)) return;
    std::vector<uint32_t> pixels((size_t)bw * bh), back((size_t)bw * bh), big((size_t)w * h);
    FillWithNoise(&pixels);
    GPUTexture* base = GPUTexture_CreateFromRaw32(pixels.data(), bw, bh);
    GPUTexture_EnsureDeviceObjects(base, false, -1);
    GPUTexture_EnsureDeviceObjects(g_ScreenTarget, false, -1);
    GfxTexture* from = base->deviceObjects->texture;
    GfxTexture* to = g_ScreenTarget->deviceObjects->texture;
    for (auto _ : state) {
        GR_D3D_Device->ReadTexture(from, 0, 0, bw, bh, back.data(), bw * 4);
        for (int32_t y = 0; y < h; ++y) {
            const uint32_t* in = back.data() + (size_t)((y + 1) / 2 < bh ? (y + 1) / 2 : bh - 1) * bw;
            uint32_t* out = big.data() + (size_t)y * w;
            out[0] = in[0];
            for (int32_t x = 1; x < w; ++x) out[x] = in[(x + 1) / 2];
        }
        GR_D3D_Device->UpdateTexture(to, 0, 0, 0, w, h, big.data(), w * 4);
        MemoryManager_Free(GPUTexture_ReadRect(g_ScreenTarget, 0, 0, 1, 1));
    }
    GPUTexture_Free(base);
    scene.Stop();
}

// What a change of target costs the software renderer: `draws` small quads
// (16 x 16, one texel a pixel) a frame, each on the 1920 x 1080 target or a
// 961 x 540 one, either all of one target's first (range 1: 0) or turn
// about (1: every draw on the other target), as a frame drawn at its base
// size with patches on the surface changes between the two.
void BM_TargetChangesHeadlessMesa(benchmark::State& state) {
    Scene scene;
    if (!scene.StartOrSkip(state, false, 1920, 1080)) return;
    const int64_t draws = state.range(0);
    const bool turns = state.range(1) != 0;
    GPUTexture* big = GPUTexture_Create(1920, 1080, 0, GPUTEX_CREATE_TARGET, GPU_FORMAT_RGBA8);
    GPUTexture* small = GPUTexture_Create(961, 540, 0, GPUTEX_CREATE_TARGET, GPU_FORMAT_RGBA8);
    auto quad = [&](int64_t i) {
        const float x = (float)((i * 37) % 900), y = (float)((i * 101) % 500);
        auto* v = (Vertex24*)VertexBatch_AllocQuads(scene.texture, 24, 1);
        v[0] = {0, 0, 0xFFFFFFFFu, x, y, 0};
        v[1] = {0.25f, 0, 0xFFFFFFFFu, x + 16, y, 0};
        v[2] = {0.25f, 0.25f, 0xFFFFFFFFu, x + 16, y + 16, 0};
        v[3] = {0, 0.25f, 0xFFFFFFFFu, x, y + 16, 0};
        VertexBatch_Flush();
    };
    auto onto = [&](GPUTexture* t) {
        RenderTarget_Set(0, t);
        RenderTarget_Apply();
        Graphics_SetViewport(0, 0, t->width, t->height);
        Graphics_SetupView(0, 0, (float)t->width, (float)t->height, 0);
    };
    for (auto _ : state) {
        Graphics_StartFrame();
        RenderTarget_Push();
        for (int64_t i = 0; i < draws; ++i) {
            onto(turns ? (i % 2 ? small : big) : (i < draws / 2 ? big : small));
            quad(i);
        }
        RenderTarget_Pop();
        Graphics_EndScene();
        MemoryManager_Free(GPUTexture_ReadRect(g_ScreenTarget, 0, 0, 1, 1));
        MemoryManager_Free(GPUTexture_ReadRect(big, 0, 0, 1, 1));
    }
    GPUTexture_Free(big);
    GPUTexture_Free(small);
    scene.Stop();
}

void RunSprites(benchmark::State& state, bool null) {
    Scene scene;
    if (!scene.StartOrSkip(state, null)) return;
    for (auto _ : state) scene.Frame(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["sprites/s"] =
        benchmark::Counter((double)state.iterations() * (double)state.range(0), benchmark::Counter::kIsRate);
    scene.Stop();
}

// A wavy picture at the default full screen: a 683 x 336 texture (a third
// of its texels clear) over a 1920 x 1080 target at scale 2, blended, drawn a
// texel row at a time, each row 2 pixels tall and shifted by its own part of
// a sine: range 0 by fractions of a pixel (a wave's 336 rows), 1 by whole
// pixels (rows of one shift joined, about 45 quads), 2 the picture as one
// quad (its pixels alone: the floor of the strips' cost). Figures (Release,
// one core, load average 40 to 56 on 15 cores, median of five, three runs):
// 5.6-6.3, 5.4-6.4 and 4.0-4.8 ms, a frame's clear alone 0.43 ms: the
// strips' own cost is 1.2-1.7 ms over 0.92 million blended pixels (4 to 4.7
// ns each), about as much for 45 quads as for 336. A picture of the rows made on our side
// (their texels read back, copied with each row's offset into a texture of
// the target's columns, uploaded and drawn as one quad) measured 7.6-8.1
// ms: its copies cost more than the strips.
void BM_WavyRowsHeadlessMesa(benchmark::State& state) {
    Scene scene;
    if (!scene.StartOrSkip(state, false, 1920, 1080)) return;
    constexpr int32_t kW = 683, kH = 336;
    std::vector<uint32_t> pixels((size_t)kW * kH);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (i % 3 == 0 ? 0u : 0xFF000000u) | (uint32_t)(i * 2654435761u) >> 8;
    GPUTexture* picture = GPUTexture_CreateFromRaw32(pixels.data(), kW, kH);
    const int64_t mode = state.range(0);
    for (auto _ : state) {
        Graphics_StartFrame();
        Graphics_ClearTargets(0xFF000000u, 1.0f, 1);
        if (mode == 2) {
            auto* v = (Vertex24*)VertexBatch_AllocQuads(picture, 24, 1);
            v[0] = {0, 0, 0xFFFFFFFFu, 200, 100, 0};
            v[1] = {1, 0, 0xFFFFFFFFu, 200 + 2 * kW, 100, 0};
            v[2] = {1, 1, 0xFFFFFFFFu, 200 + 2 * kW, 100 + 2 * kH, 0};
            v[3] = {0, 1, 0xFFFFFFFFu, 200, 100 + 2 * kH, 0};
        } else {
            for (int32_t r = 0; r < kH; ++r) {
                const double shift = 4 * std::sin(r * 0.05);
                const float x = 200 + (float)(mode == 0 ? shift : std::nearbyint(shift)), y = 100 + 2.0f * r;
                const float v0 = (float)r / kH, v1 = (float)(r + 1) / kH;
                auto* v = (Vertex24*)VertexBatch_AllocQuads(picture, 24, 1);
                v[0] = {0, v0, 0xFFFFFFFFu, x, y, 0};
                v[1] = {1, v0, 0xFFFFFFFFu, x + 2 * kW, y, 0};
                v[2] = {1, v1, 0xFFFFFFFFu, x + 2 * kW, y + 2, 0};
                v[3] = {0, v1, 0xFFFFFFFFu, x, y + 2, 0};
            }
        }
        Graphics_EndScene();
        MemoryManager_Free(GPUTexture_ReadRect(g_ScreenTarget, 0, 0, 1, 1));
    }
    GPUTexture_Free(picture);
    scene.Stop();
}

void BM_SpritesHeadlessMesa(benchmark::State& state) { RunSprites(state, false); }
void BM_SpritesNullDevice(benchmark::State& state) { RunSprites(state, true); }

}  // namespace

BENCHMARK(BM_SpritesHeadlessMesa)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpaqueBackgroundHeadlessMesa)->ArgName("copied")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullSurfacePassHeadlessMesa)
    ->ArgNames({"w", "h", "pass"})
    ->Args({668, 356, 0})
    ->Args({668, 356, 1})
    ->Args({961, 540, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Args({1920, 1080, 2})
    ->Args({1920, 1080, 3})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WavyRowsHeadlessMesa)->ArgName("rows")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayersHeadlessMesa)
    ->ArgNames({"layers", "blend"})
    ->Args({1, 0})
    ->Args({4, 0})
    ->Args({1, 1})
    ->Args({4, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MagnifyOnOurSideHeadlessMesa)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TargetChangesHeadlessMesa)
    ->ArgNames({"draws", "turns"})
    ->Args({64, 0})
    ->Args({64, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesNullDevice)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
