#include "runtime/graphics/RenderState.h"

#include <cfloat>
#include <cstring>

#include "runtime/graphics/Display.h"
#include "runtime/graphics/DrawMark.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/Matrix.h"
#include "runtime/graphics/Transform.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/graphics/GfxDevice.h"

RenderStateManager g_RenderStateManager;
GpuState g_GpuState;
GpuStateCache g_GpuStateCache;

namespace {

GpuState g_SavedGpuState;

const uint32_t kRenderDefaults[RENDER_STATE_COUNT] = {
    0,          0, 3, 2, 1, 0, 5, 6, 0, 4, 0, 5, 1, 0, 0, 0, 1, 0x00000000u /* 0.0f */, 0x3F800000u /* 1.0f */,
    0,          0, 0, 0, 3, 15, 0, 1, 1, 1, 8, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 5, 6,
};
const uint32_t kSamplerDefaults[SAMPLER_STATES] = {1, 1, 1, 1, 1, 0x00000000u /* 0.0f */, 0x41800000u /* 16.0f */,
                                                   0x00000000u /* 0.0f */, 16, 2};

inline uint64_t Bit(int32_t i) { return (uint64_t)1 << i; }

}  // namespace

uint32_t RenderState_FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

float RenderState_BitsFloat(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

void RenderStateManager::UpdateSummary() {
    DrawMark_Move();
    dirtySummary = renderDirty | ((samplerDirty[0] | samplerDirty[1]) ? 1u : 0u);
}

void RenderStateManager::Reset() {
    renderDirty = ~(uint64_t)0 >> (64 - RENDER_STATE_COUNT);
    samplerDirty[0] = ~(uint64_t)0;
    samplerDirty[1] = (Bit(SAMPLER_STAGES * SAMPLER_STATES - 64)) - 1;
    for (int32_t i = 1; i < RENDER_STATE_COUNT; ++i) appliedRender[i] = pendingRender[i] = kRenderDefaults[i];
    pendingRender[0] = appliedRender[0];
    for (int32_t s = 0; s < SAMPLER_STAGES; ++s)
        for (int32_t k = 0; k < SAMPLER_STATES; ++k) appliedSampler[s][k] = pendingSampler[s][k] = kSamplerDefaults[k];
    UpdateSummary();
}

void RenderStateManager::SetRenderState(int32_t index, uint32_t value) {
    // Callers pass the fixed numbering; anything outside it has no state to change.
    if (index < 0 || index >= RENDER_STATE_COUNT) return;
    if (pendingRender[index] == value) return;
    if (value != appliedRender[index]) renderDirty |= Bit(index);
    else renderDirty &= ~Bit(index);
    pendingRender[index] = value;
    UpdateSummary();
}

void RenderStateManager::SetSamplerState(int32_t stage, int32_t state, uint32_t value) {
    if (stage < 0 || stage >= SAMPLER_STAGES || state < 0 || state >= SAMPLER_STATES) return;
    if (pendingSampler[stage][state] == value) return;
    int32_t k = stage * SAMPLER_STATES + state;
    if (value != appliedSampler[stage][state]) samplerDirty[k / 64] |= Bit(k % 64);
    else samplerDirty[k / 64] &= ~Bit(k % 64);
    pendingSampler[stage][state] = value;
    UpdateSummary();
}

uint32_t RenderStateManager::GetRenderState(int32_t index) const {
    return (index < 0 || index >= RENDER_STATE_COUNT) ? 0 : pendingRender[index];
}

uint32_t RenderStateManager::GetSamplerState(int32_t stage, int32_t state) const {
    if (stage < 0 || stage >= SAMPLER_STAGES || state < 0 || state >= SAMPLER_STATES) return 0;
    return pendingSampler[stage][state];
}

uint32_t RenderStateManager::GetAppliedSamplerState(int32_t stage, int32_t state) const {
    if (stage < 0 || stage >= SAMPLER_STAGES || state < 0 || state >= SAMPLER_STATES) return 0;
    return appliedSampler[stage][state];
}

void RenderStateManager::ApplyDirty() {
    for (int32_t i = 0; i < RENDER_STATE_COUNT; ++i)
        if (renderDirty & Bit(i)) {
            GpuState_ApplyRenderState(i, pendingRender[i]);
            appliedRender[i] = pendingRender[i];
        }
    renderDirty = 0;
    if (samplerDirty[0] | samplerDirty[1]) {
        for (int32_t k = 0; k < SAMPLER_STAGES * SAMPLER_STATES; ++k)
            if (samplerDirty[k / 64] & Bit(k % 64)) {
                int32_t stage = k / SAMPLER_STATES, state = k % SAMPLER_STATES;
                GpuState_ApplySamplerState(stage, state, pendingSampler[stage][state]);
                appliedSampler[stage][state] = pendingSampler[stage][state];
            }
    }
    samplerDirty[0] = samplerDirty[1] = 0;
    dirtySummary = 0;
    DrawMark_Move();
}

void RenderStateManager::ReapplyAll() {
    renderDirty = ~(uint64_t)0 >> (64 - RENDER_STATE_COUNT);
    samplerDirty[0] = ~(uint64_t)0;
    samplerDirty[1] = Bit(SAMPLER_STAGES * SAMPLER_STATES - 64) - 1;
    ApplyDirty();
}

void RenderStateManager::PushStates() {
    uint32_t* entry = stack[stackDepth];
    std::memcpy(entry, pendingRender, sizeof pendingRender);
    std::memcpy(entry + RENDER_STATE_COUNT, pendingSampler, sizeof pendingSampler);
    if (stackDepth < STATE_STACK_SIZE - 1) ++stackDepth;
    else Graphics_Console("GPU state stack has run out of space\n");
}

void RenderStateManager::PopStates() {
    if (stackDepth < 1) {
        Graphics_Console("Attempting to drop below bottom of GPU state stack\n");
        stackDepth = 0;
    } else {
        --stackDepth;
    }
    const uint32_t* entry = stack[stackDepth];
    for (int32_t i = 0; i < RENDER_STATE_COUNT; ++i) SetRenderState(i, entry[i]);
    for (int32_t s = 0; s < SAMPLER_STAGES; ++s)
        for (int32_t k = 0; k < SAMPLER_STATES; ++k)
            SetSamplerState(s, k, entry[RENDER_STATE_COUNT + s * SAMPLER_STATES + k]);
}

uint32_t RenderStateManager::PeekPrevState(int32_t index) const {
    if (stackDepth < 1) {
        Graphics_Console("RenderStateManager::PeekPrevState() - state stack is empty so nothing to read\n");
        return 0;
    }
    if (index < 0 || index >= RENDER_STATE_COUNT) return 0;
    return stack[stackDepth - 1][index];
}

int32_t RenderStateManager::WriteStates(uint32_t* out35) const {
    for (int32_t i = 1; i < RENDER_STATE_COUNT; ++i) out35[i - 1] = pendingRender[i];
    return RENDER_STATE_COUNT - 1;
}

void RenderStateManager::SetBlendMode(int32_t mode) {
    uint32_t src = 5, dest = 6;
    switch (mode) {
        case 1: src = 5; dest = 2; break;  // add
        case 2: src = 5; dest = 4; break;  // max
        case 3: src = 1; dest = 4; break;  // subtract
        default: break;                    // normal
    }
    SetRenderState(RS_SRCBLEND, src);
    SetRenderState(RS_SRCBLENDALPHA, src);
    SetRenderState(RS_DESTBLEND, dest);
    SetRenderState(RS_DESTBLENDALPHA, dest);
}

void Graphics_SetInterpolation(bool on) {
    for (int32_t s = 0; s < SAMPLER_STAGES; ++s) {
        g_RenderStateManager.SetSamplerState(s, SS_MAGFILTER, on ? 1 : 0);
        g_RenderStateManager.SetSamplerState(s, SS_MINFILTER, on ? 1 : 0);
    }
}

void Graphics_SetLighting(bool on) { g_RenderStateManager.SetRenderState(RS_LIGHTING, on ? 1 : 0); }

void Graphics_ApplyDefaultStates() {
    if (!GR_D3D_Device) return;
    g_VertexBatch.textureStage = 0;
    GpuState_ResetDefaults();
    g_RenderStateManager.SetRenderState(RS_ALPHABLENDENABLE, 1);
    GPUTexture_Bind(0, nullptr);
    Graphics_SetInterpolation(g_DisplayState.interpolate != 0);
    VertexBatch_Flush();
    g_RenderStateManager.ReapplyAll();
}

void MaskState::Apply(const MaskState& record) {
    static const int32_t order[9] = {RS_STENCILREF,       RS_STENCILENABLE,     RS_STENCILFUNC,
                                     RS_STENCILPASS,      RS_COLORWRITEENABLE,  RS_ZWRITEENABLE,
                                     RS_ALPHATESTENABLE,  RS_ALPHAREF,          RS_ALPHAFUNC};
    for (int i = 0; i < 9; ++i)
        if (record.values[i] != MASK_STATE_KEEP) g_RenderStateManager.SetRenderState(order[i], record.values[i]);
}

// ---- GpuState -------------------------------------------------------------

uint32_t GpuState_MapBlend(uint32_t factor, bool alpha) {
    if (alpha) {
        switch (factor) {
            case 3: factor = 5; break;
            case 4: factor = 6; break;
            case 9: factor = 7; break;
            case 10: factor = 8; break;
            default: break;
        }
    }
    if ((factor >= 1 && factor <= 11) || factor == 14 || factor == 15) return factor;
    return GFX_BLEND_ZERO;
}

uint32_t GpuState_MapComparison(uint32_t value) {
    return (value >= 1 && value <= 8) ? value : (uint32_t)GFX_COMPARISON_ALWAYS;
}

uint32_t GpuState_MapStencilOp(uint32_t value) {
    return (value >= 1 && value <= 8) ? value : (uint32_t)GFX_STENCIL_OP_KEEP;
}

void GpuState_ApplyRenderState(int32_t index, uint32_t value) {
    GpuState& g = g_GpuState;
    uint32_t& flags = g_GpuStateCache.flags;
    bool on = value != 0;
    switch (index) {
        case RS_ZENABLE:
            g.depthEnable = on;
            if (!g_GraphicsUpcalls.isVersion2()) g.depthWrite = on;
            flags |= GPU_FLAG_DEPTH;
            break;
        case RS_FILLMODE: g.fillMode = value; flags |= GPU_FLAG_RASTER; break;
        case RS_ZWRITEENABLE: g.depthWrite = on; flags |= GPU_FLAG_DEPTH; break;
        case RS_ALPHATESTENABLE: g.alphaTestEnable = on; flags |= GPU_FLAG_PIXEL_MATERIAL; break;
        case RS_SRCBLEND: g.srcBlend = value; flags |= GPU_FLAG_BLEND; break;
        case RS_DESTBLEND: g.destBlend = value; flags |= GPU_FLAG_BLEND; break;
        case RS_CULLMODE: g.cullMode = value; flags |= GPU_FLAG_RASTER; break;
        case RS_ZFUNC: g.depthFunc = value; flags |= GPU_FLAG_DEPTH; break;
        case RS_ALPHAREF: g.alphaRef = value; flags |= GPU_FLAG_PIXEL_MATERIAL; break;
        case RS_ALPHABLENDENABLE: g.blendEnable = on; flags |= GPU_FLAG_BLEND; break;
        case RS_FOGENABLE: g.fogEnable = on; flags |= GPU_FLAG_PIXEL_MATERIAL | GPU_FLAG_VERTEX_MATERIAL; break;
        case RS_FOGCOLOR: g.fogColour = value; flags |= GPU_FLAG_PIXEL_MATERIAL; break;
        case RS_FOGSTART: g.fogStart = RenderState_BitsFloat(value); flags |= GPU_FLAG_VERTEX_MATERIAL; break;
        case RS_FOGEND: g.fogEnd = RenderState_BitsFloat(value); flags |= GPU_FLAG_VERTEX_MATERIAL; break;
        case RS_LIGHTING: g.lightingEnable = on; flags |= GPU_FLAG_VERTEX_MATERIAL; break;
        case RS_COLORWRITEENABLE: g.colourWriteMask = value; flags |= GPU_FLAG_BLEND; break;
        case RS_STENCILENABLE: g.stencilEnable = on; flags |= GPU_FLAG_DEPTH; break;
        case RS_STENCILFAIL: g.stencilFailOp = value; flags |= GPU_FLAG_DEPTH; break;
        case RS_STENCILZFAIL: g.stencilDepthFailOp = value; flags |= GPU_FLAG_DEPTH; break;
        case RS_STENCILPASS: g.stencilPassOp = value; flags |= GPU_FLAG_DEPTH; break;
        case RS_STENCILFUNC: g.stencilFunc = value; flags |= GPU_FLAG_DEPTH; break;
        case RS_STENCILREF: g.stencilRef = value; flags |= GPU_FLAG_DEPTH; break;
        case RS_STENCILMASK: g.stencilReadMask = value; flags |= GPU_FLAG_DEPTH; break;
        case RS_STENCILWRITEMASK: g.stencilWriteMask = value; flags |= GPU_FLAG_DEPTH; break;
        case RS_SRCBLENDALPHA: g.srcBlendAlpha = value; flags |= GPU_FLAG_BLEND; break;
        case RS_DESTBLENDALPHA: g.destBlendAlpha = value; flags |= GPU_FLAG_BLEND; break;
        default: break;  // no device counterpart
    }
}

void GpuState_ApplySamplerState(int32_t stage, int32_t state, uint32_t value) {
    if (stage < 0 || stage >= SAMPLER_STAGES) return;
    GpuState& g = g_GpuState;
    switch (state) {
        case SS_MAGFILTER: g.magFilter[stage] = value; break;
        case SS_MINFILTER: g.minFilter[stage] = value; break;
        case SS_ADDRESSU: g.addressU[stage] = value; break;
        case SS_ADDRESSV: g.addressV[stage] = value; break;
        case SS_MIPFILTER: g.mipFilter[stage] = value; break;
        case SS_MINMIP: g.minLod[stage] = RenderState_BitsFloat(value); break;
        case SS_MAXMIP: g.maxLod[stage] = RenderState_BitsFloat(value); break;
        case SS_MIPBIAS: g.lodBias[stage] = RenderState_BitsFloat(value); break;
        case SS_MAXANISO: g.maxAnisotropy[stage] = value; break;
        default: return;  // mip enable is read by texture binding
    }
    if (GPUTexture_GetStage(stage)) g_GpuStateCache.flags |= GPU_FLAG_SAMPLER0 << stage;
}

namespace {

GfxBuffer* EnsureConstantBuffer(GfxBuffer*& buffer, uint32_t size) {
    if (!buffer) {
        GfxBufferDesc d;
        d.byteWidth = size;
        d.usage = GFX_USAGE_DEFAULT;
        d.bindFlags = GFX_BIND_CONSTANT_BUFFER;
        GfxResult r = GR_D3D_Device->CreateBuffer(d, nullptr, &buffer);
        Graphics_CheckResult(r, "GR_D3D_Device->CreateBuffer", __FILE__, __LINE__);
    }
    return buffer;
}

void UploadBuiltInBuffers(uint32_t flags) {
    GpuStateCache& c = g_GpuStateCache;
    GfxDevice* d = GR_D3D_Device;
    if (flags & GPU_FLAG_TRANSFORM) {
        if (GfxBuffer* b = EnsureConstantBuffer(c.transformBuffer, 192)) {
            float data[48];
            const CurrentMatrices& m = g_CurrentMatrices;
            std::memcpy(data, m.m[MATRIX_WORLD], 64);
            std::memcpy(data + 16, m.m[MATRIX_WORLD_VIEW], 64);
            Matrix_Multiply(data + 32, m.m[MATRIX_WORLD_VIEW], m.m[MATRIX_PROJECTION]);
            d->UpdateSubresource(b, 0, 192, data);
            d->VSSetConstantBuffer(0, b);
        }
    }
    const GpuState& g = g_GpuState;
    if (flags & GPU_FLAG_VERTEX_MATERIAL) {
        if (GfxBuffer* b = EnsureConstantBuffer(c.vertexMaterialBuffer, 16)) {
            uint8_t data[16];
            int32_t lighting = g.lightingEnable, fog = g.fogEnable;
            float start = g.fogStart;
            float rcp = g.fogEnd > g.fogStart ? 1.0f / (g.fogEnd - g.fogStart) : 1.0f;
            std::memcpy(data, &lighting, 4);
            std::memcpy(data + 4, &fog, 4);
            std::memcpy(data + 8, &start, 4);
            std::memcpy(data + 12, &rcp, 4);
            d->UpdateSubresource(b, 0, 16, data);
            d->VSSetConstantBuffer(1, b);
        }
    }
    if (flags & GPU_FLAG_LIGHTS) {
        if (GfxBuffer* b = EnsureConstantBuffer(c.lightsBuffer, 528)) {
            uint8_t data[528];
            Light_FillBuffer(data);
            d->UpdateSubresource(b, 0, 528, data);
            d->VSSetConstantBuffer(2, b);
        }
    }
    if (flags & GPU_FLAG_PIXEL_MATERIAL) {
        if (GfxBuffer* b = EnsureConstantBuffer(c.pixelMaterialBuffer, 32)) {
            uint8_t data[32] = {};
            int32_t fog = g.fogEnable, alphaTest = g.alphaTestEnable;
            float colour[3] = {(float)(g.fogColour & 0xFF) / 255.0f, (float)((g.fogColour >> 8) & 0xFF) / 255.0f,
                               (float)((g.fogColour >> 16) & 0xFF) / 255.0f};
            float ref = (float)g.alphaRef / 255.0f;
            std::memcpy(data, &fog, 4);
            std::memcpy(data + 4, colour, 12);
            std::memcpy(data + 16, &alphaTest, 4);
            std::memcpy(data + 20, &ref, 4);
            d->UpdateSubresource(b, 0, 32, data);
            d->PSSetConstantBuffer(0, b);
        }
    }
}

}  // namespace

void GpuState_SetBlendEnable(bool on) {
    if ((g_GpuState.blendEnable != 0) == on) return;
    g_GpuState.blendEnable = on;
    g_GpuStateCache.flags |= GPU_FLAG_BLEND;
}

bool Blend_KeepsOpaqueSource(uint32_t src, uint32_t dest, uint32_t srcAlpha, uint32_t destAlpha) {
    auto one = [](uint32_t f) { return f == 2 || f == 5; };
    auto zero = [](uint32_t f) { return f == 1 || f == 6; };
    return one(src) && one(srcAlpha) && zero(dest) && zero(destAlpha);
}

void GpuState_Apply(bool builtIn, bool opaqueSource) {
    GpuStateCache& c = g_GpuStateCache;
    GfxDevice* d = GR_D3D_Device;
    const GpuState& g = g_GpuState;
    bool skip = opaqueSource && builtIn && g.blendEnable &&
                Blend_KeepsOpaqueSource(g.srcBlend, g.destBlend, g.srcBlendAlpha, g.destBlendAlpha);
    if (skip != c.blendSkipped) {
        c.blendSkipped = skip;
        c.flags |= GPU_FLAG_BLEND;
    }
    if (!d || c.flags == 0) return;
    if (builtIn) UploadBuiltInBuffers(c.flags);

    if (c.flags & GPU_FLAG_BLEND) {
        Gfx_SafeRelease(c.blend);
        GfxBlendDesc desc;
        GfxRenderTargetBlend& t = desc.target[0];
        t.blendEnable = g.blendEnable != 0 && !c.blendSkipped;
        t.srcBlend = (GfxBlend)GpuState_MapBlend(g.srcBlend, false);
        t.destBlend = (GfxBlend)GpuState_MapBlend(g.destBlend, false);
        t.blendOp = GFX_BLEND_OP_ADD;
        t.srcBlendAlpha = (GfxBlend)GpuState_MapBlend(g.srcBlendAlpha, true);
        t.destBlendAlpha = (GfxBlend)GpuState_MapBlend(g.destBlendAlpha, true);
        t.blendOpAlpha = GFX_BLEND_OP_ADD;
        t.writeMask = (uint8_t)(g.colourWriteMask & 15);
        Graphics_CheckResult(d->CreateBlendState(desc, &c.blend), "GR_D3D_Device->CreateBlendState", __FILE__,
                             __LINE__);
        const float factor[4] = {0, 0, 0, 0};
        d->OMSetBlendState(c.blend, factor, 0xFFFFFFFFu);
    }
    if (c.flags & GPU_FLAG_DEPTH) {
        Gfx_SafeRelease(c.depthStencil);
        GfxDepthStencilDesc desc;
        desc.depthEnable = g.depthEnable != 0;
        desc.depthWriteAll = g.depthWrite != 0;
        desc.depthFunc = (GfxComparison)GpuState_MapComparison(g.depthFunc);
        desc.stencilEnable = g.stencilEnable != 0;
        desc.stencilReadMask = (uint8_t)(g.stencilReadMask & 0xFF);
        desc.stencilWriteMask = (uint8_t)(g.stencilWriteMask & 0xFF);
        GfxStencilFace face;
        face.failOp = (GfxStencilOp)GpuState_MapStencilOp(g.stencilFailOp);
        face.depthFailOp = (GfxStencilOp)GpuState_MapStencilOp(g.stencilDepthFailOp);
        face.passOp = (GfxStencilOp)GpuState_MapStencilOp(g.stencilPassOp);
        face.func = (GfxComparison)GpuState_MapComparison(g.stencilFunc);
        desc.front = desc.back = face;
        Graphics_CheckResult(d->CreateDepthStencilState(desc, &c.depthStencil),
                             "GR_D3D_Device->CreateDepthStencilState", __FILE__, __LINE__);
        d->OMSetDepthStencilState(c.depthStencil, g.stencilRef);
    }
    if (c.flags & GPU_FLAG_RASTER) {
        Gfx_SafeRelease(c.rasterizer);
        GfxRasterizerDesc desc;
        desc.fill = (g.fillMode == 1 || g.fillMode == 2) ? GFX_FILL_WIREFRAME : GFX_FILL_SOLID;
        desc.cull = g.cullMode == 1 ? GFX_CULL_FRONT : g.cullMode == 2 ? GFX_CULL_BACK : GFX_CULL_NONE;
        desc.frontCounterClockwise = false;
        desc.depthClip = true;
        desc.scissor = true;
        Graphics_CheckResult(d->CreateRasterizerState(desc, &c.rasterizer), "GR_D3D_Device->CreateRasterizerState",
                             __FILE__, __LINE__);
        d->RSSetState(c.rasterizer);
    }
    if (c.flags & GPU_FLAG_SAMPLERS) {
        int32_t last = -1;
        bool lowFeatureLevel = d->Caps().featureLevel <= GFX_FEATURE_LEVEL_9_3;
        for (int32_t s = 0; s < SAMPLER_STAGES; ++s) {
            if (!(c.flags & (GPU_FLAG_SAMPLER0 << s))) continue;
            Gfx_SafeRelease(c.samplers[s]);
            GfxSamplerDesc desc;
            if (g.mipFilter[s] == 2) {
                desc.filter = GFX_FILTER_ANISOTROPIC;
            } else {
                desc.filter = (g.minFilter[s] == 1 ? GFX_FILTER_MIN_LINEAR : 0) |
                              (g.magFilter[s] == 1 ? GFX_FILTER_MAG_LINEAR : 0) |
                              (g.mipFilter[s] == 1 ? GFX_FILTER_MIP_LINEAR : 0);
            }
            desc.addressU = g.addressU[s] ? GFX_ADDRESS_CLAMP : GFX_ADDRESS_WRAP;
            desc.addressV = g.addressV[s] ? GFX_ADDRESS_CLAMP : GFX_ADDRESS_WRAP;
            desc.addressW = GFX_ADDRESS_CLAMP;
            desc.mipLodBias = g.lodBias[s];
            desc.maxAnisotropy = g.maxAnisotropy[s];
            desc.comparison = GFX_COMPARISON_NEVER;
            desc.minLod = g.minLod[s];
            desc.maxLod = lowFeatureLevel ? FLT_MAX : g.maxLod[s];
            Graphics_CheckResult(d->CreateSamplerState(desc, &c.samplers[s]), "", __FILE__, __LINE__);
            c.flags &= ~(GPU_FLAG_SAMPLER0 << s);
            last = s;
        }
        for (int32_t s = 0; s <= last; ++s) d->PSSetSampler((uint32_t)s, c.samplers[s]);
    }
    c.flags &= builtIn ? GPU_FLAG_SAMPLERS : GPU_FLAG_BUILTIN_BUFFERS;
}

void GpuState_ResetDefaults() {
    GpuState& g = g_GpuState;
    g.srcBlend = g.srcBlendAlpha = GFX_BLEND_ONE;
    g.destBlend = g.destBlendAlpha = GFX_BLEND_ZERO;
    g.cullMode = 0;
    g.lightingEnable = 1;
    g.blendEnable = 0;
    g.depthEnable = 1;
    g.fillMode = 3;
    g_GpuStateCache.flags |= 0x3FFE;
}

void GpuState_Save() { g_SavedGpuState = g_GpuState; }

void GpuState_Restore() {
    g_GpuState = g_SavedGpuState;
    g_GpuStateCache.flags |= 0x3FFE;
}

void GpuState_ReleaseAll() {
    GpuStateCache& c = g_GpuStateCache;
    Gfx_SafeRelease(c.transformBuffer);
    Gfx_SafeRelease(c.lightsBuffer);
    Gfx_SafeRelease(c.pixelMaterialBuffer);
    Gfx_SafeRelease(c.vertexMaterialBuffer);
    Gfx_SafeRelease(c.blend);
    Gfx_SafeRelease(c.depthStencil);
    Gfx_SafeRelease(c.rasterizer);
    for (auto& s : c.samplers) Gfx_SafeRelease(s);
}
