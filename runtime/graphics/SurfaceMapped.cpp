// A surface put on its target one to one through a program that maps each
// texel by itself, the mapping done on our side.
//
// On a software renderer the application surface's pass onto the window
// under the game's program shades every pixel of the window, and it is the
// first read of the surface, so the surface's own draws are rasterised in
// it too. Where a pixel's colour follows from its texel alone (the
// program's form says so, the texels are sampled nearest, one to one, and
// nothing blends), the pass is a function of the texel: the surface is read
// back, its distinct texels are drawn through the program in a row of their
// own, and each pixel takes its texel's result, put up on the target.
// A low-colour picture's few distinct texels make the
// row small; a surface of more distinct texels than the rows hold is drawn
// as before.
#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/graphics/BaseSizeDraw.h"
#include "runtime/graphics/BitmapScale.h"
#include "runtime/graphics/Display.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/GfxDevice.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/GraphicsUpcalls.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/Shader.h"
#include "runtime/graphics/Surface.h"
#include "runtime/graphics/Transform.h"
#include "runtime/graphics/VertexBatch.h"

namespace {

// The learnt texels' texture: sides that are no powers of two, as a window's
// surface's are, so that the software renderer draws them with the code it
// built for the surface's pass (a side of a power of two is another state).
constexpr uint32_t kRowWidth = 255;                      // texels of a row of the learnt texels
constexpr uint32_t kRows = 9;                            // rows of them
// Pixels of a surface mapped at the most: a window's (a full screen's
// surface is drawn at its base size, or shaded).
constexpr int64_t kMostPixels = 1 << 20;
constexpr uint32_t kSlotBits = 13;                       // the table: 8,192 slots, under a third full
constexpr uint32_t kSlots = 1u << kSlotBits;

struct Mapper {
    GPUTexture* texels = nullptr;  // the distinct texels, a row after another
    GPUTexture* mapped = nullptr;  // them through the program
    int32_t format = -1;
    std::vector<uint32_t> pixels, colours, results;
    uint32_t keys[kSlots];
    uint16_t slots[kSlots];  // index + 1 into colours; 0 empty
};
Mapper* g_Mapper = nullptr;
bool g_MappingEnabled = true;
uint64_t g_Mapped = 0;

uint32_t MapSlot(uint32_t key) { return (key * 0x9E3779B1u) >> (32 - kSlotBits); }

// The index of `key` in colours, added when new; -1 when `most` are held.
int32_t MapFind(Mapper& m, uint32_t key, size_t most) {
    for (uint32_t s = MapSlot(key);; s = (s + 1) & (kSlots - 1)) {
        if (m.slots[s] == 0) {
            if (m.colours.size() >= most) return -1;
            m.colours.push_back(key);
            m.keys[s] = key;
            m.slots[s] = (uint16_t)m.colours.size();
            return (int32_t)m.colours.size() - 1;
        }
        if (m.keys[s] == key) return m.slots[s] - 1;
    }
}

// Whether the pending state writes each pixel of a texel-for-pixel quad as a
// function of its texel alone, unblended and unmasked, the quad lying where
// the draw's matrices put it.
bool StateMapsEachTexel() {
    if (!g_GraphicsUpcalls.userShaderCurrent()) return false;
    const Shader* s = Shader_Current();
    if (!s || !s->texelOnly || !s->writesEveryPixel || !s->placesAsGiven || !g_GraphicsUpcalls.userShaderProgram())
        return false;
    const RenderStateManager& r = g_RenderStateManager;
    if (r.GetRenderState(RS_ALPHABLENDENABLE) || r.GetRenderState(RS_ALPHATESTENABLE) ||
        r.GetRenderState(RS_ZENABLE) || r.GetRenderState(RS_STENCILENABLE) || r.GetRenderState(RS_FOGENABLE) ||
        r.GetRenderState(RS_LIGHTING) || (r.GetRenderState(RS_COLORWRITEENABLE) & 15) != 15)
        return false;
    const int32_t stage = g_VertexBatch.textureStage;
    return stage == 0 && r.GetSamplerState(stage, SS_MAGFILTER) == 0 && r.GetSamplerState(stage, SS_MINFILTER) == 0;
}

// The learnt texels through the current state: drawn one to one over the
// mapped texture, whose pixels the quad's corners would cover with the view
// moved so that the surface's top-left lands on its top-left. The viewport
// keeps its size, so the row (`across` texels) and its rows lie within the
// surface's rectangle, which lies within the viewport.
bool DrawTexelsThroughProgram(Mapper& m, const float xs[4], const float ys[4], int32_t column, int32_t row,
                              int32_t width, int32_t height, uint32_t across, uint32_t rows) {
    GfxDevice* d = GR_D3D_Device;
    int32_t vx, vy, vw, vh;
    Graphics_GetDeviceViewport(&vx, &vy, &vw, &vh);
    if (!RenderTarget_Push()) return false;
    RenderTarget_Set(0, m.mapped);
    GfxViewport v;
    v.x = (float)(vx - column), v.y = (float)(vy - row), v.width = (float)vw, v.height = (float)vh;
    d->RSSetViewport(v);
    d->RSSetScissorRect(GfxRect{0, 0, (int32_t)across, (int32_t)rows});
    // The quad of across x rows pixels from the surface's top-left, in the
    // coordinates the surface's corners are given in.
    const float left = xs[0], top = ys[0];
    const float right = left + (xs[1] - xs[0]) * (float)across / (float)width;
    const float bottom = top + (ys[3] - ys[0]) * (float)rows / (float)height;
    const float u = (float)across / (float)kRowWidth, vb = (float)rows / (float)kRows;
    const uint32_t c = 0xFFFFFFFFu;
    const Vertex24 corners[4] = {{u, 0, c, right, top, 0}, {u, vb, c, right, bottom, 0}, {0, vb, c, left, bottom, 0},
                                 {0, 0, c, left, top, 0}};
    VertexBatch_AddQuad(m.texels, 24, corners);
    VertexBatch_Flush();
    RenderTarget_Pop();
    Graphics_SetDeviceViewport(vx, vy, vw, vh);
    return true;
}

}  // namespace

bool Surface_PutMappedOnOurSide(GPUTexture* surface, const float xs[4], const float ys[4],
                                const uint32_t colours[4]) {
    GfxDevice* d = GR_D3D_Device;
    if (!g_MappingEnabled || !d || !surface || d->Caps().driverType != GFX_DRIVER_WARP || BaseSize_Drawing())
        return false;
    for (int32_t i = 0; i < 4; ++i)
        if (colours[i] != 0xFFFFFFFFu) return false;
    if (!StateMapsEachTexel()) return false;
    const int32_t top = RenderTarget_Top();
    GPUTexture* target = RenderTarget_Get(top, 0);
    for (int32_t slot = 1; slot < 4; ++slot)
        if (RenderTarget_Get(top, slot)) return false;
    GfxTexture* destination = target ? (target == surface ? nullptr : GPUTexture_SingleSampled(target)) : Display_BackBuffer();
    GfxTexture* from = GPUTexture_SingleSampled(surface);
    if (!destination || !from || destination->desc.format != from->desc.format) return false;
    const int32_t w = surface->width, h = surface->height;
    if (w <= 0 || h <= 0 || (int64_t)w * h > kMostPixels) return false;
    int32_t column = 0, row = 0;
    if (!GPUTexture_QuadLandsTexelForPixel(xs, ys, 0, w, h, true, &column, &row)) return false;

    if (!g_Mapper) g_Mapper = new Mapper();
    Mapper& m = *g_Mapper;
    if (m.format != surface->format) {
        GPUTexture_Free(m.texels);
        GPUTexture_Free(m.mapped);
        m.texels = GPUTexture_Create((int32_t)kRowWidth, (int32_t)kRows, 0, GPUTEX_CREATE_TARGET, surface->format);
        m.mapped = GPUTexture_Create((int32_t)kRowWidth, (int32_t)kRows, 0, GPUTEX_CREATE_TARGET, surface->format);
        m.format = surface->format;
    }
    GfxTexture* texels = GPUTexture_SingleSampled(m.texels);
    GfxTexture* mapped = GPUTexture_SingleSampled(m.mapped);
    if (!texels || !mapped || texels->desc.format != from->desc.format) return false;

    VertexBatch_Flush();
    m.pixels.resize((size_t)w * h);
    if (Gfx_Failed(d->ReadTexture(from, 0, 0, (uint32_t)w, (uint32_t)h, m.pixels.data(), (uint32_t)w * 4)))
        return false;
    // The distinct texels, a run of one texel looked up once; a row no wider
    // than the surface, no more rows than it has.
    const uint32_t across = std::min(kRowWidth, (uint32_t)w);
    const size_t most = (size_t)across * std::min(kRows, (uint32_t)h);
    std::memset(m.slots, 0, sizeof m.slots);
    m.colours.clear();
    uint32_t* const px = m.pixels.data();
    const size_t count = m.pixels.size();
    for (size_t i = 0; i < count; i = Bitmap_RunEnd(px, i + 1, count, px[i]))
        if (MapFind(m, px[i], most) < 0) return false;  // drawn as before
    const uint32_t n = (uint32_t)m.colours.size(), rows = (n + across - 1) / across;
    m.colours.resize((size_t)rows * across, m.colours.empty() ? 0 : m.colours.back());
    d->UpdateTexture(texels, 0, 0, 0, across, rows, m.colours.data(), across * 4);
    if (!DrawTexelsThroughProgram(m, xs, ys, column, row, w, h, across, rows)) return false;
    m.results.resize((size_t)rows * across);
    if (Gfx_Failed(d->ReadTexture(mapped, 0, 0, across, rows, m.results.data(), across * 4))) return false;
    // Each pixel its texel's result.
    for (size_t i = 0; i < count;) {
        const size_t end = Bitmap_RunEnd(px, i + 1, count, px[i]);
        std::fill(px + i, px + end, m.results[(size_t)MapFind(m, px[i], most)]);
        i = end;
    }
    d->UpdateTexture(destination, 0, column, row, (uint32_t)w, (uint32_t)h, m.pixels.data(), (uint32_t)w * 4);
    ++g_Mapped;
    return true;
}

void Surface_SetMappingEnabled(bool on) { g_MappingEnabled = on; }
uint64_t Surface_MappedCount() { return g_Mapped; }

void Surface_ReleaseMapped() {
    if (!g_Mapper) return;
    GPUTexture_Free(g_Mapper->texels);
    GPUTexture_Free(g_Mapper->mapped);
    delete g_Mapper;
    g_Mapper = nullptr;
}
