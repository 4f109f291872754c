// A frame's draws at the base size, replayed: through the software renderer
// into a 960 x 540 target (the base texture's size at the default full
// screen), and on our side into a picture in our memory (QuadsOnCpu.h), the
// same quads, texels, colours and blending. The frame is one the game
// recorded (KV_BASE_RECORD, BaseSizeDraw.cpp) and named by
// KV_BASE_RECORD_FILE; without one the benchmarks are skipped. Each prints
// the pixels the quads cover, the quads drawn, those whose program or
// blending the other side could not take (drawn as the built-in program
// and standard blend on both sides, so both still do the same work) and
// the pixels of the two pictures that differ.
//
// Making a record of the fight: run the fight walk's input
// (benchmarks/frame_walk.sh --walk fight --logs DIR keeps it as walk.txt)
// with KV_BASE_RECORD=/tmp/fight.rec KV_BASE_RECORD_AT=1350 at the default
// full screen, then KV_BASE_RECORD_FILE=/tmp/fight.rec_1350.
//
// Figures (Release, one core, two fight frames of 38-56 batches, 727 and
// 1,072 quads over 0.98 and 1.24 million base pixels; every batch under the
// game's palette program, standard blending, texels of alpha 0, 1 and 255,
// 9 distinct texel and colour pairs a frame; median of three): the renderer
// 7.5-9.5 and 6.5-8.6 ms; on our side 0.68 and 0.86 ms, 0.74 and 0.92 ms
// with the picture put on the device; the pictures the same pixel for pixel.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <climits>
#include <map>
#include <vector>

#include "runtime/core/MemoryManager.h"
#include "runtime/graphics/Display.h"
#include "runtime/graphics/Frame.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/GfxDevice.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/QuadsOnCpu.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/graphics/sdl/PlatformWindow.h"

namespace {

struct RecordedQuad {
    int32_t rect[4];    // base pixels, left top right bottom (unclipped)
    double map[4];      // texel coordinates at the left and right edges, the top and bottom
    uint32_t colour;
    int32_t texels[4];  // the texels it reads: left top right bottom
};
struct RecordedBatch {
    int32_t texture = -1, textureWidth = 0, textureHeight = 0;
    uint32_t blendEnable = 0, src = 0, dest = 0, srcAlpha = 0, destAlpha = 0, writeMask = 0, alphaTest = 0,
             alphaRef = 0, shader = 0, misfits = 0, separate = 0;
    bool clear = false;  // a clear of the whole target, no quads
    std::vector<RecordedQuad> quads;
};
struct Recording {
    int32_t width = 0, height = 0;
    std::vector<RecordedBatch> batches;
    std::map<int32_t, std::vector<uint32_t>> textures;  // each texture's texels, those read filled in
    std::map<int32_t, std::pair<int32_t, int32_t>> sizes;
};

bool Load(const char* path, Recording* out) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    auto get = [f](void* p, size_t n) { return std::fread(p, n, 1, f) == 1; };
    uint32_t head[4];
    if (!get(head, sizeof head) || head[0] != 0x5242564Bu || head[1] != 1) return std::fclose(f), false;
    out->width = (int32_t)head[2], out->height = (int32_t)head[3];
    uint32_t tag;
    while (get(&tag, 4)) {
        RecordedBatch b;
        if (tag == 0x52414C43u) {
            b.clear = true;
            out->batches.push_back(b);
            continue;
        }
        uint32_t h[15];
        if (tag != 0x48435442u || !get(h, sizeof h)) return std::fclose(f), false;
        b.texture = (int32_t)h[0], b.textureWidth = (int32_t)h[1], b.textureHeight = (int32_t)h[2];
        b.blendEnable = h[3], b.src = h[4], b.dest = h[5], b.srcAlpha = h[6], b.destAlpha = h[7];
        b.writeMask = h[8], b.alphaTest = h[9], b.alphaRef = h[10], b.shader = h[11], b.misfits = h[13];
        b.separate = h[14];
        if (b.texture >= 0) {
            out->sizes[b.texture] = {b.textureWidth, b.textureHeight};
            auto& pixels = out->textures[b.texture];
            pixels.resize((size_t)b.textureWidth * b.textureHeight);
        }
        for (uint32_t q = 0; q < h[12]; ++q) {
            RecordedQuad r;
            if (!get(r.rect, sizeof r.rect) || !get(r.map, sizeof r.map) || !get(&r.colour, 4) ||
                !get(r.texels, sizeof r.texels))
                return std::fclose(f), false;
            const int32_t w = r.texels[2] - r.texels[0], hh = r.texels[3] - r.texels[1];
            std::vector<uint32_t> texels((size_t)std::max(w, 0) * std::max(hh, 0));
            if (!texels.empty() && !get(texels.data(), texels.size() * 4)) return std::fclose(f), false;
            if (b.texture >= 0)
                for (int32_t y = 0; y < hh; ++y)
                    std::memcpy(out->textures[b.texture].data() + (size_t)(r.texels[1] + y) * b.textureWidth +
                                    r.texels[0],
                                texels.data() + (size_t)y * w, (size_t)w * 4);
            b.quads.push_back(r);
        }
        out->batches.push_back(std::move(b));
    }
    std::fclose(f);
    return true;
}

// The recording named by KV_BASE_RECORD_FILE, loaded once.
const Recording* TheRecording() {
    static Recording r;
    static bool loaded = false, tried = false;
    if (!tried) {
        tried = true;
        const char* path = std::getenv("KV_BASE_RECORD_FILE");
        loaded = path && *path && Load(path, &r);
    }
    return loaded ? &r : nullptr;
}

// The standard blend, or blending off: what both sides draw.
bool Standard(const RecordedBatch& b) {
    return !b.blendEnable || (b.src == 5 && b.dest == 6 && (!b.separate || (b.srcAlpha == 5 && b.destAlpha == 6)));
}
bool OursCanDraw(const RecordedBatch& b) { return Standard(b) && b.shader == 0 && !b.alphaTest && b.writeMask == 15; }

// A recorded texture's texels as numbers into its distinct texels (at
// most 256, as the runtime keeps them).
struct Numbered {
    std::vector<uint8_t> numbers;
    std::vector<uint32_t> texels;
};
const Numbered& NumbersOf(const Recording& r, int32_t texture) {
    static std::map<std::pair<const Recording*, int32_t>, Numbered> made;
    Numbered& n = made[{&r, texture}];
    if (!n.numbers.empty() || texture < 0) {
        if (texture < 0 && n.texels.empty()) n.numbers = {0}, n.texels = {0xFFFFFFFFu};
        return n;
    }
    const std::vector<uint32_t>& texels = r.textures.at(texture);
    n.numbers.resize(texels.size());
    for (size_t i = 0; i < texels.size(); ++i) {
        auto at = std::find(n.texels.begin(), n.texels.end(), texels[i]);
        if (at == n.texels.end()) at = n.texels.insert(at, texels[i]);
        n.numbers[i] = (uint8_t)(at - n.texels.begin());
    }
    return n;
}

// One quad's pixel and texel stepping on our side.
CpuQuad OnOurSide(const Recording& r, const RecordedBatch& b, const RecordedQuad& q, const Numbered& n) {
    CpuQuad c;
    c.left = std::max(q.rect[0], 0), c.top = std::max(q.rect[1], 0);
    c.right = std::min(q.rect[2], r.width), c.bottom = std::min(q.rect[3], r.height);
    if (b.texture < 0) {
        c.texels = n.numbers.data(), c.perX = c.perY = INT32_MAX, c.stepX = c.stepY = 0;
        return c;
    }
    // The texel under a pixel's centre, each way.
    auto texel = [](double a, double z, int32_t p0, int32_t p1, int32_t p) {
        return (int32_t)std::floor(a + (p + 0.5 - p0) * (z - a) / (p1 - p0));
    };
    const int32_t tx = texel(q.map[0], q.map[1], q.rect[0], q.rect[2], c.left);
    const int32_t ty = texel(q.map[2], q.map[3], q.rect[1], q.rect[3], c.top);
    const double spanX = (q.map[1] - q.map[0]), spanY = (q.map[3] - q.map[2]);
    c.stepX = spanX < 0 ? -1 : 1, c.stepY = spanY < 0 ? -1 : 1;
    c.perX = std::max(1, (int32_t)std::nearbyint((q.rect[2] - q.rect[0]) / std::fabs(spanX)));
    c.perY = std::max(1, (int32_t)std::nearbyint((q.rect[3] - q.rect[1]) / std::fabs(spanY)));
    const double offX = (c.left - q.rect[0]) / (double)c.perX, offY = (c.top - q.rect[1]) / (double)c.perY;
    c.skipX = (int32_t)std::nearbyint((offX - std::floor(offX + 1e-9)) * c.perX);
    c.skipY = (int32_t)std::nearbyint((offY - std::floor(offY + 1e-9)) * c.perY);
    c.texels = n.numbers.data() + (size_t)ty * b.textureWidth + tx;
    c.texelsARow = b.textureWidth;
    return c;
}

void DrawOnOurSide(const Recording& r, std::vector<uint32_t>* picture) {
    std::fill(picture->begin(), picture->end(), 0u);
    std::vector<uint32_t> colours(256);
    for (const RecordedBatch& b : r.batches) {
        if (b.clear) {
            std::fill(picture->begin(), picture->end(), 0u);
            continue;
        }
        const CpuBlend blend = b.blendEnable ? CpuBlend::Over : CpuBlend::Replace;
        const Numbered& n = NumbersOf(r, b.texture);
        uint32_t made = 0;
        bool any = false;
        for (const RecordedQuad& q : b.quads) {
            // What each texel number comes out as with the quad's colour (a
            // batch's quads mostly share one).
            if (!any || q.colour != made) {
                for (size_t i = 0; i < n.texels.size(); ++i) colours[i] = CpuQuad_Tint(n.texels[i], q.colour);
                made = q.colour, any = true;
            }
            CpuQuad c = OnOurSide(r, b, q, n);
            c.colours = colours.data();
            CpuQuad_Draw(picture->data(), r.width, c, blend);
        }
    }
}

struct RendererScene {
    PlatformWindow* window = nullptr;
    std::map<int32_t, GPUTexture*> textures;

    bool Start(const Recording& r) {
        GraphicsUpcalls_Reset();
        g_DisplayState = DisplayState();
        g_FrameTiming = FrameTiming();
        window = PlatformWindow_CreateHeadless(r.width, r.height);
        Display_SetDeviceFactory(nullptr);
        GR_D3D_Init(window, r.width, r.height, 0);
        if (!GR_D3D_Device) return false;
        for (const auto& [number, pixels] : r.textures) {
            const auto size = r.sizes.at(number);
            textures[number] = GPUTexture_CreateFromRaw32(pixels.data(), size.first, size.second);
        }
        return true;
    }
    void Stop() {
        for (auto& [number, t] : textures) GPUTexture_Free(t);
        Graphics_Shutdown();
        delete window;
    }
    void Frame(const Recording& r) {
        Graphics_StartFrame();
        RenderStateManager& s = g_RenderStateManager;
        s.SetSamplerState(0, SS_MAGFILTER, 0);
        s.SetSamplerState(0, SS_MINFILTER, 0);
        Graphics_ClearTargets(0, 1.0f, 1);
        for (const RecordedBatch& b : r.batches) {
            if (b.clear) {
                Graphics_ClearTargets(0, 1.0f, 1);
                continue;
            }
            s.SetRenderState(RS_ALPHABLENDENABLE, b.blendEnable ? 1 : 0);
            s.SetRenderState(RS_SRCBLEND, 5);
            s.SetRenderState(RS_DESTBLEND, 6);
            s.SetRenderState(RS_SEPARATEALPHABLENDENABLE, 0);
            GPUTexture* t = b.texture >= 0 ? textures[b.texture] : g_WhiteTexture;
            auto* v = (Vertex24*)VertexBatch_AllocQuads(t, 24, (uint32_t)b.quads.size());
            for (const RecordedQuad& q : b.quads) {
                const float tw = b.texture >= 0 ? (float)b.textureWidth : 1, th = b.texture >= 0 ? (float)b.textureHeight : 1;
                const float u0 = (float)(q.map[0] / tw), u1 = (float)(q.map[1] / tw);
                const float v0 = (float)(q.map[2] / th), v1 = (float)(q.map[3] / th);
                const float x0 = (float)q.rect[0], x1 = (float)q.rect[2], y0 = (float)q.rect[1], y1 = (float)q.rect[3];
                *v++ = {u0, v0, q.colour, x0, y0, 0};
                *v++ = {u1, v0, q.colour, x1, y0, 0};
                *v++ = {u1, v1, q.colour, x1, y1, 0};
                *v++ = {u0, v1, q.colour, x0, y1, 0};
            }
            VertexBatch_Flush();
        }
        Graphics_EndScene();
        MemoryManager_Free(GPUTexture_ReadRect(g_ScreenTarget, 0, 0, 1, 1));
    }
};

void Counters(benchmark::State& state, const Recording& r) {
    int64_t quads = 0, pixels = 0, others = 0;
    for (const RecordedBatch& b : r.batches)
        for (const RecordedQuad& q : b.quads) {
            ++quads;
            const int64_t w = std::min(q.rect[2], r.width) - std::max(q.rect[0], 0);
            const int64_t h = std::min(q.rect[3], r.height) - std::max(q.rect[1], 0);
            pixels += std::max<int64_t>(w, 0) * std::max<int64_t>(h, 0);
            others += OursCanDraw(b) ? 0 : 1;
        }
    state.counters["quads"] = (double)quads;
    state.counters["pixels"] = (double)pixels;
    state.counters["others"] = (double)others;
}

void BM_BaseDrawsRendererHeadlessMesa(benchmark::State& state) {
    const Recording* r = TheRecording();
    if (!r) return state.SkipWithError("no recorded frame (KV_BASE_RECORD_FILE)");
    RendererScene scene;
    if (!scene.Start(*r)) {
        scene.Stop();
        return state.SkipWithError("no EGL device can be created");
    }
    for (auto _ : state) scene.Frame(*r);
    // The pictures of both sides compared.
    scene.Frame(*r);
    uint32_t* drawn = GPUTexture_ReadRect(g_ScreenTarget, 0, 0, r->width, r->height);
    std::vector<uint32_t> ours((size_t)r->width * r->height);
    DrawOnOurSide(*r, &ours);
    int64_t differ = 0;
    for (size_t i = 0; drawn && i < ours.size(); ++i) differ += drawn[i] != ours[i];
    if (const char* dump = std::getenv("KV_BASE_RECORD_DIFF"); dump && drawn) {
        if (FILE* f = std::fopen(dump, "wb")) {
            std::fwrite(drawn, 4, ours.size(), f);
            std::fwrite(ours.data(), 4, ours.size(), f);
            std::fclose(f);
        }
    }
    MemoryManager_Free(drawn);
    state.counters["differ"] = (double)differ;
    Counters(state, *r);
    scene.Stop();
}

// Range 0: the picture drawn in our memory alone; 1: and then put on a
// texture of its size on the device, as the frame would to show it or to
// go on there (a pixel of it read back, so the upload is counted).
void BM_BaseDrawsOnOurSide(benchmark::State& state) {
    const Recording* r = TheRecording();
    if (!r) return state.SkipWithError("no recorded frame (KV_BASE_RECORD_FILE)");
    const bool upload = state.range(0) != 0;
    RendererScene scene;
    GPUTexture* base = nullptr;
    if (upload) {
        if (!scene.Start(Recording{r->width, r->height, {}, {}, {}})) {
            scene.Stop();
            return state.SkipWithError("no EGL device can be created");
        }
        base = GPUTexture_Create(r->width, r->height, 0, GPUTEX_CREATE_TARGET, GPU_FORMAT_RGBA8);
    }
    std::vector<uint32_t> picture((size_t)r->width * r->height);
    for (auto _ : state) {
        DrawOnOurSide(*r, &picture);
        if (upload) {
            GR_D3D_Device->UpdateTexture(GPUTexture_SingleSampled(base), 0, 0, 0, (uint32_t)r->width,
                                         (uint32_t)r->height, picture.data(), (uint32_t)r->width * 4);
            MemoryManager_Free(GPUTexture_ReadRect(base, 0, 0, 1, 1));
        }
        benchmark::DoNotOptimize(picture.data());
    }
    Counters(state, *r);
    if (upload) {
        GPUTexture_Free(base);
        scene.Stop();
    }
}

}  // namespace

BENCHMARK(BM_BaseDrawsRendererHeadlessMesa)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaseDrawsOnOurSide)->ArgName("uploaded")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
