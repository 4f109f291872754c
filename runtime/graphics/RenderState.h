// Render state: what drawing code asks for, and what the device is given.
//
// Drawing code never sets device state directly. It sets numbered render
// states (0 .. 35) and per-stage sampler states (8 stages x 10) on the
// RenderStateManager, which keeps for each a pending value (asked for) and an
// applied value (last handed on), with a dirty bit exactly where they differ.
// A non-empty dirty set makes the next batch allocation flush, and every flush
// ends by applying the dirty states to GpuState. GpuState holds the device
// description of blend, depth-stencil, rasterizer and sampler state and the
// built-in programs' constant buffers; GpuState_Apply rebuilds, right before a
// draw, only the state objects whose inputs changed. A stack of 32 saved state
// sets serves gpu_push_state / gpu_pop_state and the runner's own temporary
// changes.
//
// Value numberings (shared with the gpu_* builtins): blend factors 1 zero,
// 2 one, 3 source colour, 4 inverse source colour, 5 source alpha, 6 inverse
// source alpha, 7 destination alpha, 8 inverse destination alpha,
// 9 destination colour, 10 inverse destination colour, 11 source alpha
// saturated, 14 blend factor, 15 inverse blend factor (others: zero);
// comparisons 1 never .. 8 always (others: always); stencil operations 1 keep
// .. 8 decrement (others: keep). Render states 17 and 18 and sampler states
// 5 .. 7 hold the bits of 32-bit floats.
#pragma once

#include <cstdint>

class GfxBlendState;
class GfxRasterizerState;
class GfxDepthStencilState;
class GfxSamplerState;
class GfxBuffer;

constexpr int32_t RENDER_STATE_COUNT = 36;
constexpr int32_t SAMPLER_STAGES = 8;
constexpr int32_t SAMPLER_STATES = 10;
constexpr int32_t STATE_STACK_SIZE = 32;
constexpr int32_t STATE_STACK_ENTRY = RENDER_STATE_COUNT + SAMPLER_STAGES * SAMPLER_STATES;  // 116

enum RenderStateIndex : int32_t {
    RS_ZENABLE = 1, RS_FILLMODE = 2, RS_SHADEMODE = 3, RS_ZWRITEENABLE = 4, RS_ALPHATESTENABLE = 5,
    RS_SRCBLEND = 6, RS_DESTBLEND = 7, RS_CULLMODE = 8, RS_ZFUNC = 9, RS_ALPHAREF = 10, RS_ALPHAFUNC = 11,
    RS_ALPHABLENDENABLE = 12, RS_FOGENABLE = 13, RS_SPECULARENABLE = 14, RS_FOGCOLOR = 15, RS_FOGTABLEMODE = 16,
    RS_FOGSTART = 17, RS_FOGEND = 18, RS_LIGHTING = 21, RS_COLORWRITEENABLE = 24, RS_STENCILENABLE = 25,
    RS_STENCILFAIL = 26, RS_STENCILZFAIL = 27, RS_STENCILPASS = 28, RS_STENCILFUNC = 29, RS_STENCILREF = 30,
    RS_STENCILMASK = 31, RS_STENCILWRITEMASK = 32, RS_SEPARATEALPHABLENDENABLE = 33, RS_SRCBLENDALPHA = 34,
    RS_DESTBLENDALPHA = 35,
};

enum SamplerStateIndex : int32_t {
    SS_MAGFILTER = 0, SS_MINFILTER = 1, SS_ADDRESSU = 2, SS_ADDRESSV = 3, SS_MIPFILTER = 4,
    SS_MINMIP = 5, SS_MAXMIP = 6, SS_MIPBIAS = 7, SS_MAXANISO = 8, SS_MIPENABLE = 9,
};

uint32_t RenderState_FloatBits(float f);
float RenderState_BitsFloat(uint32_t bits);

class RenderStateManager {
public:
    uint64_t renderDirty = 0;      // bit i: render state i
    uint64_t samplerDirty[2] = {}; // bit k of 80, k = stage x 10 + state
    uint32_t appliedRender[RENDER_STATE_COUNT] = {};
    uint32_t appliedSampler[SAMPLER_STAGES][SAMPLER_STATES] = {};
    uint32_t pendingRender[RENDER_STATE_COUNT] = {};
    uint32_t pendingSampler[SAMPLER_STAGES][SAMPLER_STATES] = {};
    uint64_t dirtySummary = 0;  // zero exactly when nothing is dirty
    uint32_t stack[STATE_STACK_SIZE][STATE_STACK_ENTRY] = {};
    int32_t stackDepth = 0;  // 0 .. 31

    void Reset();
    void SetRenderState(int32_t index, uint32_t value);
    void SetSamplerState(int32_t stage, int32_t state, uint32_t value);
    uint32_t GetRenderState(int32_t index) const;
    uint32_t GetSamplerState(int32_t stage, int32_t state) const;
    uint32_t GetAppliedSamplerState(int32_t stage, int32_t state) const;
    void ApplyDirty();
    void ReapplyAll();
    void PushStates();
    void PopStates();
    uint32_t PeekPrevState(int32_t index) const;
    // Render states 1 .. 35 (pending), for the debugger's state report; returns 35.
    int32_t WriteStates(uint32_t* out35) const;
    void SetBlendMode(int32_t mode);

private:
    void UpdateSummary();
};
extern RenderStateManager g_RenderStateManager;

// Routines built on the manager.
void Graphics_SetInterpolation(bool on);
void Graphics_SetLighting(bool on);
void Graphics_ApplyDefaultStates();
// A saved mask state of nine values: stencil reference, stencil enable,
// stencil comparison, stencil pass operation, colour write mask, depth write,
// alpha-test enable, alpha reference, alpha comparison; 0xCAFEBABE leaves a
// state unchanged.
constexpr uint32_t MASK_STATE_KEEP = 0xCAFEBABE;
struct MaskState {
    uint32_t values[9];
    static void Apply(const MaskState& record);
};

// The device layer's view of the states.
struct GpuState {
    uint32_t srcBlend, destBlend, srcBlendAlpha, destBlendAlpha;  // state values before mapping
    uint32_t colourWriteMask;
    uint8_t blendEnable, depthEnable;
    uint32_t depthFunc;
    uint8_t depthWrite, lightingEnable;
    uint32_t cullMode, fillMode;
    uint32_t magFilter[SAMPLER_STAGES], minFilter[SAMPLER_STAGES], mipFilter[SAMPLER_STAGES];
    uint32_t addressU[SAMPLER_STAGES], addressV[SAMPLER_STAGES];
    float minLod[SAMPLER_STAGES], maxLod[SAMPLER_STAGES], lodBias[SAMPLER_STAGES];
    uint32_t maxAnisotropy[SAMPLER_STAGES];
    uint8_t alphaTestEnable;
    uint32_t alphaRef;
    uint8_t fogEnable;
    uint32_t fogColour;  // 0xBBGGRR
    float fogStart, fogEnd;
    uint8_t stencilEnable;
    uint32_t stencilRef, stencilReadMask, stencilWriteMask, stencilFunc, stencilFailOp, stencilDepthFailOp,
        stencilPassOp;
};
extern GpuState g_GpuState;

// Flags of GpuStateCache: a set bit means rebuild or re-upload before the next draw.
constexpr uint32_t GPU_FLAG_TRANSFORM = 0x1;
constexpr uint32_t GPU_FLAG_BLEND = 0x2;
constexpr uint32_t GPU_FLAG_DEPTH = 0x4;
constexpr uint32_t GPU_FLAG_RASTER = 0x8;
constexpr uint32_t GPU_FLAG_SAMPLER0 = 0x10;  // << stage
constexpr uint32_t GPU_FLAG_SAMPLERS = 0xFF0;
constexpr uint32_t GPU_FLAG_PIXEL_MATERIAL = 0x1000;
constexpr uint32_t GPU_FLAG_VERTEX_MATERIAL = 0x2000;
constexpr uint32_t GPU_FLAG_LIGHTS = 0x4000;
constexpr uint32_t GPU_FLAG_BUILTIN_BUFFERS = 0x7001;

struct GpuStateCache {
    uint32_t flags = 0;
    GfxBlendState* blend = nullptr;
    GfxRasterizerState* rasterizer = nullptr;
    GfxDepthStencilState* depthStencil = nullptr;
    GfxSamplerState* samplers[SAMPLER_STAGES] = {};
    GfxBuffer* transformBuffer = nullptr;       // 192 bytes, vertex slot 0
    GfxBuffer* vertexMaterialBuffer = nullptr;  // 16 bytes, vertex slot 1
    GfxBuffer* lightsBuffer = nullptr;          // 528 bytes, vertex slot 2
    GfxBuffer* pixelMaterialBuffer = nullptr;   // 32 bytes, pixel slot 0
    bool blendSkipped = false;  // the blend state on the device has blending off for an opaque source
};
extern GpuStateCache g_GpuStateCache;

void GpuState_ApplyRenderState(int32_t index, uint32_t value);
void GpuState_ApplySamplerState(int32_t stage, int32_t state, uint32_t value);
// Brings the device state up to date for a draw. opaqueSource: the draw's
// every fragment has alpha 1 (opaque texels times opaque colours through a
// built-in program), so that blending factors that keep an opaque source as
// it is (Blend_KeepsOpaqueSource) leave blending off: the same pixels,
// without reading the target back.
void GpuState_Apply(bool builtIn, bool opaqueSource = false);
// Whether blending a source of alpha 1 with these factors (state numbering,
// the equation adding) writes the source unchanged: a source factor of one
// (one, source alpha) and a destination factor of zero (zero, inverse source
// alpha), for colour and alpha alike.
bool Blend_KeepsOpaqueSource(uint32_t src, uint32_t dest, uint32_t srcAlpha, uint32_t destAlpha);
// Sets the device's blend enable apart from the render states (the vertex
// batch's opaque draws); the next GpuState_Apply sends it.
void GpuState_SetBlendEnable(bool on);
void GpuState_ResetDefaults();
void GpuState_Save();
void GpuState_Restore();
void GpuState_ReleaseAll();
// Device numbering of a state value (unknown values as described above).
uint32_t GpuState_MapBlend(uint32_t factor, bool alpha);
uint32_t GpuState_MapComparison(uint32_t value);
uint32_t GpuState_MapStencilOp(uint32_t value);
