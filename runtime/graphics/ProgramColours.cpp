#include "runtime/graphics/ProgramColours.h"

#include <algorithm>
#include <iterator>

#include "runtime/graphics/Display.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/GfxDevice.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/GraphicsUpcalls.h"
#include "runtime/graphics/Matrix.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/Shader.h"
#include "runtime/graphics/Transform.h"
#include "runtime/graphics/VertexBatch.h"

namespace {
GPUTexture* g_RowFrom = nullptr;  // the colours, a texel each
GPUTexture* g_RowTo = nullptr;    // the same row as the state draws it

bool StateDrawsTexelsAlone(int32_t stage) {
    const RenderStateManager& r = g_RenderStateManager;
    if (r.GetRenderState(RS_ALPHABLENDENABLE) || r.GetRenderState(RS_ZENABLE) ||
        r.GetRenderState(RS_STENCILENABLE) || r.GetRenderState(RS_FOGENABLE) || r.GetRenderState(RS_LIGHTING))
        return false;
    if (g_GraphicsUpcalls.userShaderCurrent() && (!Shader_Current() || !Shader_Current()->texelOnly)) return false;
    for (int32_t s = 0; s < SAMPLER_STAGES; ++s) {
        const GPUTexture* t = GPUTexture_GetStage(s);
        if (s == stage || !t) continue;
        if (!t->deviceObjects || t->deviceObjects->levels != 1 ||
            r.GetSamplerState(s, SS_MAGFILTER) != r.GetSamplerState(s, SS_MINFILTER))
            return false;
    }
    return true;
}
}  // namespace

void ColourSet::Clear() {
    std::fill(std::begin(used_), std::end(used_), false);
    count_ = 0;
}

bool ColourSet::Add(const uint32_t* texels, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t c = texels[i];
        if (c == last_ && count_ > 0) continue;
        last_ = c;
        uint32_t at = Slot(c);
        while (used_[at] && slots_[at] != c) at = (at + 1) & (kSlots - 1);
        if (used_[at]) continue;
        if (count_ == kMostColours) return false;
        used_[at] = true;
        slots_[at] = c;
        index_[at] = (uint16_t)count_;
        colours_[count_++] = c;
    }
    return true;
}

bool ColourSet::Gather(GfxTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height, int32_t rows,
                       std::vector<uint32_t>* strip) {
    GfxDevice* d = GR_D3D_Device;
    Clear();
    if (!d) return false;
    strip->resize((size_t)width * rows);
    for (int32_t top = 0; top < height; top += rows) {
        const int32_t n = std::min(rows, height - top);
        if (Gfx_Failed(d->ReadTexture(texture, x, y + top, (uint32_t)width, (uint32_t)n, strip->data(),
                                      (uint32_t)width * 4)) ||
            !Add(strip->data(), width * n))
            return false;
    }
    return true;
}

void ColourSet::Draw(uint32_t* texels, int32_t n) const {
    if (n <= 0) return;
    uint32_t last = texels[0], drawn = Drawn(texels[0]);
    for (int32_t i = 0; i < n; ++i) {
        if (texels[i] != last) last = texels[i], drawn = Drawn(texels[i]);
        texels[i] = drawn;
    }
}

bool ColourSet::DrawnAsThemselves() const { return std::equal(colours_, colours_ + count_, drawn_); }

bool ProgramColours_Draw(ColourSet* set) {
    const int32_t stage = g_VertexBatch.textureStage;
    GfxDevice* d = GR_D3D_Device;
    const size_t n = set->count_;
    if (!d || n == 0 || !StateDrawsTexelsAlone(stage)) return false;
    const int32_t w = (int32_t)ColourSet::kMostColours;
    for (GPUTexture** t : {&g_RowFrom, &g_RowTo})
        if (!*t) *t = GPUTexture_Create(w, 1, 0, GPUTEX_CREATE_TARGET, GPU_FORMAT_RGBA8);
    if (!g_RowFrom || !g_RowTo) return false;
    GPUTexture_EnsureDeviceObjects(g_RowFrom, false, -1);
    GPUTexture_EnsureDeviceObjects(g_RowTo, false, -1);
    if (!g_RowFrom->deviceObjects || !g_RowTo->deviceObjects) return false;
    uint32_t row[ColourSet::kMostColours], drawn[ColourSet::kMostColours];
    for (size_t i = 0; i < ColourSet::kMostColours; ++i) row[i] = set->colours_[i < n ? i : 0];
    d->UpdateTexture(g_RowFrom->deviceObjects->texture, 0, 0, 0, (uint32_t)w, 1, row, (uint32_t)w * 4);
    // The row over the whole of its target, texel i at pixel i.
    int32_t vx, vy, vw, vh;
    Graphics_GetDeviceViewport(&vx, &vy, &vw, &vh);
    float kept[3][16], identity[16];
    const int32_t which[3] = {MATRIX_WORLD, MATRIX_VIEW, MATRIX_PROJECTION};
    Matrix_Identity(identity);
    if (!RenderTarget_Push()) return false;
    RenderTarget_Set(0, g_RowTo);
    for (int i = 0; i < 3; ++i) {
        Graphics_GetMatrix(which[i], kept[i]);
        Graphics_SetMatrix(which[i], identity);
    }
    Graphics_SetDeviceViewport(0, 0, w, 1);
    const uint32_t c = 0xFFFFFFFFu;
    const Vertex24 corners[4] = {{1, 0, c, 1, 1, 0}, {1, 1, c, 1, -1, 0}, {0, 1, c, -1, -1, 0}, {0, 0, c, -1, 1, 0}};
    RenderStateManager& r = g_RenderStateManager;
    const uint32_t cull = r.GetRenderState(RS_CULLMODE);
    r.SetRenderState(RS_CULLMODE, 0);
    r.ApplyDirty();
    VertexBatch_AddQuad(g_RowFrom, 24, corners);
    VertexBatch_Flush();
    r.SetRenderState(RS_CULLMODE, cull);
    r.ApplyDirty();
    for (int i = 0; i < 3; ++i) Graphics_SetMatrix(which[i], kept[i]);
    RenderTarget_Pop();
    Graphics_SetDeviceViewport(vx, vy, vw, vh);
    if (Gfx_Failed(d->ReadTexture(g_RowTo->deviceObjects->texture, 0, 0, (uint32_t)w, 1, drawn, (uint32_t)w * 4)))
        return false;
    std::copy(drawn, drawn + n, set->drawn_);
    return true;
}

void ProgramColours_Forget(GPUTexture* t) {
    for (GPUTexture** kept : {&g_RowFrom, &g_RowTo})
        if (t && t == *kept) *kept = nullptr;
}
