#include "runtime/graphics/VertexBatch.h"
#include "runtime/core/ProfilerMarkers.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/graphics/BaseSizeDraw.h"
#include "runtime/graphics/BatchRows.h"
#include "runtime/graphics/BuiltinShaders.h"
#include "runtime/graphics/Display.h"
#include "runtime/graphics/DrawMark.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/Matrix.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/Shader.h"
#include "runtime/graphics/GraphicsUpcalls.h"
#include "runtime/graphics/Transform.h"
#include "runtime/graphics/GfxDevice.h"
#include "runtime/core/MemoryManager.h"

VertexBatch g_VertexBatch;

namespace {

uint32_t RoundUpPowerOfTwo(uint64_t n) {
    uint64_t p = 1;
    while (p < n) p <<= 1;
    return (uint32_t)p;
}

// Finds room for bytes in the pool, making a buffer when none fits.
PoolBuffer* PoolFindRoom(uint32_t bytes, uint32_t stride) {
    VertexBatch& v = g_VertexBatch;
    if (PoolBuffer* current = v.poolCurrent) {
        current->used = (current->used + stride - 1) / stride * stride;
        if ((uint64_t)current->used + bytes <= current->size) return current;
        // Walk the ring after the current buffer for one not written this frame.
        uint32_t searched = 0;
        PoolBuffer* p = current->next ? current->next : v.poolHead;
        for (int32_t i = 0; i < v.poolCount; ++i) {
            ++searched;
            if (p->size >= bytes && p->lastUsedFrame + 1 <= v.frameCounter) {
                p->used = 0;
                v.poolCurrent = p;
                v.stats.longestPoolSearch = std::max(v.stats.longestPoolSearch, searched);
                return p;
            }
            p = p->next ? p->next : v.poolHead;
        }
        v.stats.longestPoolSearch = std::max(v.stats.longestPoolSearch, searched);
    }
    uint32_t size = std::max(bytes, VertexBatch_MaxBytes());
    size -= size % stride;
    GfxBufferDesc desc;
    desc.byteWidth = size;
    desc.usage = GFX_USAGE_DYNAMIC;
    desc.bindFlags = GFX_BIND_VERTEX_BUFFER;
    desc.cpuAccess = GFX_CPU_ACCESS_WRITE;
    GfxBuffer* buffer = nullptr;
    GfxResult r = GR_D3D_Device->CreateBuffer(desc, nullptr, &buffer);
    Graphics_CheckResult(r, "GR_D3D_Device->CreateBuffer", __FILE__, __LINE__);
    if (!buffer) return nullptr;
    auto* node = new PoolBuffer();
    node->buffer = buffer;
    node->format = v.format;
    node->stride = stride;
    node->size = size;
    if (!v.poolHead) {
        v.poolHead = node;
    } else {
        PoolBuffer* tail = v.poolHead;
        while (tail->next) tail = tail->next;
        tail->next = node;
    }
    ++v.poolCount;
    v.poolCurrent = node;
    return node;
}

void ResetBatch() {
    VertexBatch& v = g_VertexBatch;
    v.count = 0;
    v.opaqueVertices = 0;
    v.primType = -1;
    v.quads = false;
    v.mustStartNew = true;
}

// Whether the open batch, all of it opaque quads, may be drawn with
// blending off (VertexBatch_AllocOpaqueQuads), by the states the device draws
// it with: the program keeps a texel's alpha (the built-in textured one, or
// a user program whose form makes its alpha the base texel's times the
// vertex alpha) and the factors make an opaque source replace the target.
bool OpaqueBatchDrawsWithoutBlending() {
    const VertexBatch& v = g_VertexBatch;
    if (v.count == 0 || v.opaqueVertices != v.count || v.primType != PRIM_TRIANGLELIST || v.format != 24)
        return false;
    const GpuState& g = g_GpuState;
    if (!g.blendEnable) return false;
    if (g_GraphicsUpcalls.userShaderCurrent()) {
        const Shader* s = Shader_Current();
        if (!s || !s->clearStaysClear) return false;
    }
    return Blend_KeepsOpaqueSource(g.srcBlend, g.destBlend, g.srcBlendAlpha, g.destBlendAlpha);
}

// The static index buffer of quad batches: quad q uses vertices 4q .. 4q + 3
// as the triangles (0, 1, 2) and (2, 3, 0).
GfxBuffer* QuadIndices() {
    VertexBatch& v = g_VertexBatch;
    if (v.quadIndices || !GR_D3D_Device) return v.quadIndices;
    static_assert(VertexBatch_MaxQuads() * 4 <= 0x10000, "quad indices fit in 16 bits");
    std::vector<uint16_t> indices((size_t)VertexBatch_MaxQuads() * 6);
    for (uint32_t q = 0; q < VertexBatch_MaxQuads(); ++q) {
        const uint16_t base = (uint16_t)(q * 4);
        const uint16_t quad[6] = {base, (uint16_t)(base + 1), (uint16_t)(base + 2), (uint16_t)(base + 2),
                                  (uint16_t)(base + 3), base};
        std::memcpy(indices.data() + q * 6, quad, sizeof quad);
    }
    GfxBufferDesc desc;
    desc.byteWidth = (uint32_t)(indices.size() * sizeof indices[0]);
    desc.usage = GFX_USAGE_IMMUTABLE;
    desc.bindFlags = GFX_BIND_INDEX_BUFFER;
    GfxResult r = GR_D3D_Device->CreateBuffer(desc, indices.data(), &v.quadIndices);
    Graphics_CheckResult(r, "GR_D3D_Device->CreateBuffer", __FILE__, __LINE__);
    return v.quadIndices;
}

// Opens a batch of the given kind (flushing the one open when it differs or
// is full) and returns room for n vertices.
void* Reserve(int32_t primType, GPUTexture* texture, uint32_t format, uint32_t n, bool quads, bool opaque = false) {
    VertexBatch& v = g_VertexBatch;
    ++v.stats.allocations;
    DrawMark_Move();
    // A quad batch stays within the static index buffer; opaque vertices
    // keep a batch of their own.
    uint64_t room = quads ? std::min(v.capacityVerts, VertexBatch_MaxQuads() * 4) : v.capacityVerts;
    if (!(texture == v.texture && primType == v.primType && format == v.format && quads == v.quads &&
          g_RenderStateManager.dirtySummary == 0 && !v.mustStartNew && (uint64_t)v.count + n <= room &&
          (v.count == 0 || (v.opaqueVertices == v.count) == opaque))) {
        uint32_t old = v.count;
        VertexBatch_Flush();
        v.primType = primType;
        v.texture = texture;
        v.format = format;
        v.quads = quads;
        v.stride = std::max(VertexFormat_Size(format), 1u);
        v.mustStartNew = primType == PRIM_LINESTRIP || primType == PRIM_TRIANGLESTRIP || primType == PRIM_TRIANGLEFAN;
        uint64_t target = n;
        if ((uint64_t)old + n > v.capacityVerts && (uint64_t)old + n <= VertexBatch_MaxVerts()) target = old + n;
        uint64_t bytes = target * v.stride;
        if (bytes > v.capacityBytes) {
            uint32_t grown = RoundUpPowerOfTwo(bytes);
            v.vertices = (uint8_t*)MemoryManager_Realloc(v.vertices, v.capacityBytes, grown);
            v.capacityBytes = grown;
        }
        // The capacity in vertices follows the stride of every new batch.
        v.capacityVerts = v.capacityBytes / v.stride;
    }
    void* out = v.vertices + (size_t)v.count * v.stride;
    v.count += n;
    if (opaque) v.opaqueVertices += n;
    return out;
}

// What the vertices of a batch let its draw leave out.
struct BatchFacts {
    bool opaqueSource = false;  // as for GpuState_Apply
    bool white = false;         // every vertex colour opaque white: the white-colour programs
};

// Chooses the program and input layout for a draw and binds the vertices;
// null when nothing can be drawn.
GfxProgram* PrepareDraw(int32_t primType, uint32_t byteOffset, uint32_t format, GfxBuffer* buffer,
                        BatchFacts facts = {});

// Byte offset of the colour in a vertex of a built-in format; -1 for others.
int32_t ColourOffset(uint32_t format) {
    switch (format) {
        case 16: return 12;
        case 24: return 8;
        case 36: return 24;
        default: return -1;
    }
}

// What the open batch's vertices tell, read once for its draw (built-in
// formats only; under a user shader only whether its white-colour variant
// serves). The source is opaque when every fragment comes
// out with alpha 1 under the applied state, with blending on and factors
// that keep such a source as it is: every vertex colour's alpha 255 and, for
// the formats that sample it, a texture whose every texel is opaque (the
// programs multiply the texel by the colour; fog and lighting change only
// red, green and blue). Such a batch is drawn with blending off.
BatchFacts ReadBatchFacts() {
    const VertexBatch& v = g_VertexBatch;
    const GpuState& g = g_GpuState;
    int32_t at = ColourOffset(v.format);
    if (at < 0) return {};
    // Under a user shader only its white-colour variant is chosen here.
    const bool user = g_GraphicsUpcalls.userShaderCurrent();
    bool blendCounts = !user && v.opaqueWithoutBlending && g.blendEnable &&
                       Blend_KeepsOpaqueSource(g.srcBlend, g.destBlend, g.srcBlendAlpha, g.destBlendAlpha) &&
                       (v.format == 16 || (v.textureStage == 0 && GPUTexture_AllOpaque(v.texture)));
    bool whiteCounts = v.whiteColourPrograms && (user ? g_GraphicsUpcalls.userShaderWhiteProgram() != nullptr
                                                      : v.format != 16);
    if (!blendCounts && !whiteCounts) return {};
    bool opaque = true, white = true;
    const uint8_t* p = v.vertices + at;
    for (uint32_t i = 0; i < v.count && (opaque || white); ++i, p += v.stride) {
        uint32_t colour;
        std::memcpy(&colour, p, 4);
        opaque = opaque && colour >> 24 == 0xFF;
        white = white && colour == 0xFFFFFFFFu;
    }
    return {blendCounts && opaque, whiteCounts && white};
}

}  // namespace

uint32_t VertexFormat_Size(uint32_t format) {
    if (!(format & VERTEX_FORMAT_HANDLE_BIT)) return format;
    if (const VertexFormatInfo* info = g_GraphicsUpcalls.findVertexFormat(format))
        return info->size > 0 ? (uint32_t)info->size : 1;
    Graphics_Console("Invalid vertex format: 0x%x\n", format);
    return 1;
}

void* VertexBatch_Alloc(int32_t primType, GPUTexture* texture, uint32_t format, uint32_t n) {
    return Reserve(primType, texture, format, n, false);
}

void* VertexBatch_AllocQuads(GPUTexture* texture, uint32_t format, uint32_t quads) {
    if (quads == 0 || quads > VertexBatch_MaxQuads()) return nullptr;
    return Reserve(PRIM_TRIANGLELIST, texture, format, quads * 4, true);
}

void VertexBatch_AddQuad(GPUTexture* texture, uint32_t format, const void* corners) {
    const VertexBatch& v = g_VertexBatch;
    const auto* c = (const uint8_t*)corners;
    if (v.primType == PRIM_TRIANGLELIST && !v.quads && v.texture == texture && v.format == format) {
        auto* out = (uint8_t*)Reserve(PRIM_TRIANGLELIST, texture, format, 6, false);
        const size_t stride = v.stride;
        const int order[6] = {0, 1, 2, 2, 3, 0};
        for (int i = 0; i < 6; ++i) std::memcpy(out + (size_t)i * stride, c + (size_t)order[i] * stride, stride);
        return;
    }
    auto* out = (uint8_t*)Reserve(PRIM_TRIANGLELIST, texture, format, 4, true);
    std::memcpy(out, c, (size_t)v.stride * 4);
}

void VertexBatch_Unalloc(uint32_t n) {
    VertexBatch& v = g_VertexBatch;
    v.count = n > v.count ? 0 : v.count - n;
    DrawMark_Move();
    v.opaqueVertices = 0;
}

void* VertexBatch_AllocOpaqueQuads(GPUTexture* texture, uint32_t format, uint32_t quads) {
    if (quads == 0 || quads > VertexBatch_MaxQuads()) return nullptr;
    return Reserve(PRIM_TRIANGLELIST, texture, format, quads * 4, true, true);
}

void VertexBatch_Flush() {
    VertexBatch& v = g_VertexBatch;
    ++v.stats.flushes;
    VertexBatch_JoinRows();
    BaseSize_CheckBatch();
    if (v.primType != -1) {
        ProfileScope marker(PROFILE_KIND_STAGE, PROFILE_STAGE_GRAPHICS_FLUSH);
        v.stats.largestBatch = std::max(v.stats.largestBatch, v.count);
        bool fan = v.primType == PRIM_TRIANGLEFAN;
        int32_t drawType = fan ? PRIM_TRIANGLELIST : v.primType;
        uint32_t vertexCount = fan ? (v.count >= 3 ? (v.count - 2) * 3 : 0) : v.count;
        // A quad batch whose vertices were partly given back draws its whole quads.
        if (v.quads) vertexCount -= vertexCount % 4;
        uint32_t bytes = vertexCount * v.stride;
        GfxBuffer* indices = v.quads ? QuadIndices() : nullptr;
        if (vertexCount > 0 && GR_D3D_Device && (indices || !v.quads)) {
            PoolBuffer* pool = PoolFindRoom(bytes, v.stride);
            void* mapped = nullptr;
            GfxResult r = GFX_E_FAIL;
            if (pool) {
                r = GR_D3D_Device->Map(pool->buffer, pool->used == 0 ? GFX_MAP_WRITE_DISCARD : GFX_MAP_WRITE_NO_OVERWRITE,
                                       &mapped);
                Graphics_CheckResult(r, "GR_D3D_Context->Map", __FILE__, __LINE__);
            }
            if (pool && mapped) {
                pool->lastUsedFrame = v.frameCounter;
                uint8_t* dst = (uint8_t*)mapped + pool->used;
                if (fan) {
                    for (uint32_t i = 1; i + 1 < v.count; ++i) {
                        std::memcpy(dst, v.vertices, v.stride);
                        std::memcpy(dst + v.stride, v.vertices + (size_t)i * v.stride, (size_t)v.stride * 2);
                        dst += (size_t)v.stride * 3;
                    }
                } else {
                    std::memcpy(dst, v.vertices, bytes);
                }
                GR_D3D_Device->Unmap(pool->buffer);
                // A batch drawn on our side alone leaves the page's device
                // objects as they are (let go, when only we draw from it).
                if (BaseSize_BatchNeedsTexture()) GPUTexture_Bind(v.textureStage, v.texture);
                // For this draw only: the next draw sends the blending back.
                bool unblended = OpaqueBatchDrawsWithoutBlending();
                if (unblended) GpuState_SetBlendEnable(false);
                uint32_t drawn = v.quads ? vertexCount / 4 * 6 : vertexCount;
                // A batch drawn at the base size on our side is drawn here
                // only again on the surface, where it reaches patches.
                const bool onDevice = !BaseSize_BatchOnOurSide() || BaseSize_DrawAgainOnSurface();
                if (onDevice && PrepareDraw(drawType, pool->used, v.format, pool->buffer, ReadBatchFacts())) {
                    do {
                        if (v.quads) {
                            GR_D3D_Device->IASetIndexBuffer(indices, GFX_FORMAT_R16_UINT, 0);
                            if (const auto* runs = BaseSize_QuadsAgain()) {
                                for (const auto& [first, quads] : *runs)
                                    GR_D3D_Device->DrawIndexed(quads * 6, first * 6, 0);
                            } else {
                                GR_D3D_Device->DrawIndexed(drawn, 0, 0);
                            }
                        } else {
                            GR_D3D_Device->Draw(vertexCount, 0);
                        }
                    } while (BaseSize_DrawAgainOnSurface());
                }
                BaseSize_BatchDrawn();
                if (unblended) {
                    GpuState_SetBlendEnable(true);
                    ++v.stats.unblendedDraws;
                }
                pool->used += bytes;
                v.stats.verticesThisFrame += drawn;
                ++v.stats.drawCalls;
            }
        }
        ResetBatch();
        BaseSize_BatchDone();
    }
    // State changes made while the batch was open take effect after its draw.
    g_RenderStateManager.ApplyDirty();
    DrawMark_Move();
}

void VertexBatch_EndFrame() {
    VertexBatch& v = g_VertexBatch;
    v.stats.mostVerticesInFrame = std::max(v.stats.mostVerticesInFrame, (uint32_t)v.stats.verticesThisFrame);
    v.stats.verticesThisFrame = 0;
    ++v.frameCounter;
    DrawMark_Move();
    v.primType = -1;
    v.count = 0;
}

void Graphics_DrawVertexBuffer(int32_t primType, uint32_t vertexCount, uint32_t byteOffset, uint32_t format,
                               GfxBuffer* buffer) {
    BaseSize_CheckOtherDraw();
    if (PrepareDraw(primType, byteOffset, format, buffer)) GR_D3D_Device->Draw(vertexCount, 0);
}

namespace {

GfxProgram* PrepareDraw(int32_t primType, uint32_t byteOffset, uint32_t format, GfxBuffer* buffer, BatchFacts facts) {
    GfxDevice* d = GR_D3D_Device;
    if (!d || !buffer) return nullptr;
    uint32_t stride = VertexFormat_Size(format);
    BuiltinPrograms& b = g_BuiltinPrograms;
    GfxProgram* program = nullptr;
    GfxInputLayout* layout = nullptr;
    bool builtIn = true;
    if (g_GraphicsUpcalls.userShaderCurrent()) {
        builtIn = false;
        if (GfxProgram* user = g_GraphicsUpcalls.userShaderProgram()) {
            GfxProgram* white = facts.white ? g_GraphicsUpcalls.userShaderWhiteProgram() : nullptr;
            program = white ? white : user;
            if (white) ++g_VertexBatch.stats.whiteColourDraws;
            g_GraphicsUpcalls.userShaderBindConstants();
            layout = g_GraphicsUpcalls.userShaderInputLayout(format);
            g_GpuStateCache.flags |= GPU_FLAG_BUILTIN_BUFFERS;
        } else {
            program = BuiltinShaders_Program(PAIR_UNTEXTURED);
            layout = b.layout36;
        }
    } else if (format & VERTEX_FORMAT_HANDLE_BIT) {
        const VertexFormatInfo* info = g_GraphicsUpcalls.findVertexFormat(format);
        uint32_t mask = info ? info->elementMask : 0;
        int32_t pair = -1;
        if (mask == 6) pair = PAIR_UNTEXTURED;
        else if (mask == 22) pair = PAIR_TEXTURED;
        else if (mask == 30) pair = g_GpuState.lightingEnable ? PAIR_LIT : PAIR_UNLIT;
        if (pair >= 0) {
            program = BuiltinShaders_Program(pair);
            layout = BuiltinShaders_CustomLayout(pair, info);
        } else {
            program = BuiltinShaders_Program(PAIR_UNTEXTURED);
            layout = b.layout36;
        }
    } else if (format == 16) {
        program = BuiltinShaders_Program(PAIR_UNTEXTURED);
        layout = b.layout16;
    } else if (format == 24 || format == 36) {
        int32_t pair = format == 24 ? PAIR_TEXTURED : g_GpuState.lightingEnable ? PAIR_LIT : PAIR_UNLIT;
        program = BuiltinShaders_Program(pair, facts.white);
        if (facts.white && program != BuiltinShaders_Program(pair)) ++g_VertexBatch.stats.whiteColourDraws;
        layout = format == 24 ? b.layout24 : b.layout36;
    } else {
        program = BuiltinShaders_Program(PAIR_UNTEXTURED);
        layout = b.layout36;
    }
    if (!layout) {
        Graphics_Console("Draw failed due to invalid input layout\n");
        return nullptr;
    }
    GfxTopology topology = (primType >= 1 && primType <= 5) ? (GfxTopology)primType : GFX_TOPOLOGY_POINTLIST;
    d->IASetVertexBuffer(buffer, stride, byteOffset);
    d->IASetPrimitiveTopology(topology);
    d->IASetInputLayout(layout);
    d->SetProgram(program);
    GpuState_Apply(builtIn, facts.opaqueSource);
    if (!g_GpuState.blendEnable || g_GpuStateCache.blendSkipped) ++g_VertexBatch.stats.drawsWithoutBlending;
    return program;
}

}  // namespace

bool VertexBuffer_CreateDevice(VertexBufferDevice* record, uint32_t format, uint32_t vertexCount, uint32_t flags) {
    if (!record || !GR_D3D_Device) return false;
    uint32_t stride = VertexFormat_Size(format);
    GfxBufferDesc desc;
    desc.byteWidth = vertexCount * stride;
    bool dynamic = (flags & 2) != 0;
    desc.usage = dynamic ? GFX_USAGE_DYNAMIC : GFX_USAGE_DEFAULT;
    desc.cpuAccess = dynamic ? GFX_CPU_ACCESS_WRITE : 0;
    desc.bindFlags = GFX_BIND_VERTEX_BUFFER;
    Graphics_CheckResult(GR_D3D_Device->CreateBuffer(desc, nullptr, &record->buffer), "GR_D3D_Device->CreateBuffer",
                         __FILE__, __LINE__);
    record->format = format;
    record->stride = stride;
    record->flags = flags;
    record->size = desc.byteWidth;
    return true;
}

void VertexBuffer_Update(VertexBufferDevice* record, const void* data, uint32_t length) {
    if (!record || !record->buffer || !GR_D3D_Device) return;
    GR_D3D_Device->UpdateSubresource(record->buffer, 0, std::min(length, record->size), data);
}

void VertexBuffer_ReleaseDevice(VertexBufferDevice* record) {
    if (record) Gfx_SafeRelease(record->buffer);
}

void VertexBuffer_Draw(int32_t primType, uint32_t vertexCount, uint32_t byteOffset, uint32_t format,
                       GPUTexture* texture, VertexBufferDevice* record) {
    if (!record) return;
    VertexBatch_Flush();
    GPUTexture_Bind(g_VertexBatch.textureStage, texture);
    Graphics_DrawVertexBuffer(primType, vertexCount, byteOffset, format, record->buffer);
    ++g_VertexBatch.stats.drawCalls;
}

uint8_t Graphics_ClearTargets(uint32_t colour, float depth, uint32_t flags) {
    GfxDevice* d = GR_D3D_Device;
    if (!d || flags == 0) return (uint8_t)flags;
    // What the current level of the target stack draws into.
    int32_t top = RenderTarget_Top();
    GfxTexture* targets[4] = {};
    GPUTexture* records[4] = {};
    int32_t targetCount = 0, width = 0, height = 0;
    for (int32_t slot = 0; slot < 4; ++slot) {
        GPUTexture* t = RenderTarget_Get(top, slot);
        if (!t) continue;
        GPUTexture_EnsureDeviceObjects(t, false, -1);
        if (!t->deviceObjects) continue;
        GPUTextureDevice* rec = t->deviceObjects;
        records[targetCount] = t;
        GfxTexture* base = BaseSize_DeviceTarget(t);
        targets[targetCount++] = base ? base : (rec->flags & 0x2) ? rec->multisampled : rec->texture;
        if (targetCount == 1) {
            width = t->width;
            height = t->height;
        }
    }
    GfxTexture* depthTarget = nullptr;
    if (GPUTexture* t = RenderTarget_Get(top, 4)) {
        GPUTexture_EnsureDeviceObjects(t, false, -1);
        if (t->deviceObjects) depthTarget = t->deviceObjects->depth;
    }
    if (targetCount == 0) {
        targets[0] = Display_BackBuffer();
        targetCount = targets[0] ? 1 : 0;
        depthTarget = Display_BackBufferDepth();
        width = g_DisplayState.windowWidth;
        height = g_DisplayState.windowHeight;
    }
    int32_t vx, vy, vw, vh;
    Graphics_GetDeviceViewport(&vx, &vy, &vw, &vh);
    if (vx == 0 && vy == 0 && vw == width && vh == height) {
        GpuState_Save();
        g_GpuState.colourWriteMask = 15;
        if (flags & 1) {
            const float rgba[4] = {(float)(colour & 0xFF) / 255.0f, (float)((colour >> 8) & 0xFF) / 255.0f,
                                   (float)((colour >> 16) & 0xFF) / 255.0f, (float)((colour >> 24) & 0xFF) / 255.0f};
            for (int32_t i = 0; i < targetCount; ++i) d->ClearRenderTargetView(targets[i], rgba);
            BaseSize_NoteClear(colour);
        }
        if ((flags & 2) && depthTarget) d->ClearDepthStencilView(depthTarget, GFX_CLEAR_DEPTH | GFX_CLEAR_STENCIL, 1.0f, 0);
        GpuState_Restore();
    } else {
        // Only the viewport is cleared: draw a quad over it.
        float saved[3][16], identity[16];
        Graphics_GetMatrix(MATRIX_WORLD, saved[0]);
        Graphics_GetMatrix(MATRIX_VIEW, saved[1]);
        Graphics_GetMatrix(MATRIX_PROJECTION, saved[2]);
        Matrix_Identity(identity);
        Graphics_SetMatrix(MATRIX_WORLD, identity);
        Graphics_SetMatrix(MATRIX_VIEW, identity);
        Graphics_SetMatrix(MATRIX_PROJECTION, identity);
        GpuState_Save();
        GpuState_ApplyRenderState(RS_CULLMODE, 0);
        GpuState_ApplyRenderState(RS_ALPHATESTENABLE, 0);
        GpuState_ApplyRenderState(RS_ALPHABLENDENABLE, 0);
        GpuState_ApplyRenderState(RS_FOGENABLE, 0);  // a clear is never fogged
        GpuState_ApplyRenderState(RS_COLORWRITEENABLE, (flags & 1) ? 15 : 0);
        if (flags & 2) {
            GpuState_ApplyRenderState(RS_ZENABLE, 1);
            GpuState_ApplyRenderState(RS_ZFUNC, 8);
            GpuState_ApplyRenderState(RS_ZWRITEENABLE, 1);
        } else {
            GpuState_ApplyRenderState(RS_ZENABLE, 0);
        }
        bool several = targetCount > 1;
        if (several) RenderTarget_Push();
        intptr_t shader = g_GraphicsUpcalls.userShaderSuspend();
        for (int32_t i = 0; i < targetCount; ++i) {
            if (several) {
                for (int32_t slot = 0; slot < 4; ++slot) RenderTarget_Set(slot, nullptr);
                RenderTarget_Set(0, records[i]);
            }
            auto* q = (Vertex16*)VertexBatch_Alloc(PRIM_TRIANGLESTRIP, nullptr, 16, 4);
            const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
            for (int k = 0; k < 4; ++k) q[k] = {corners[k][0], corners[k][1], depth, colour};
            VertexBatch_Flush();
        }
        if (several) RenderTarget_Pop();
        Graphics_SetMatrix(MATRIX_WORLD, saved[0]);
        Graphics_SetMatrix(MATRIX_VIEW, saved[1]);
        Graphics_SetMatrix(MATRIX_PROJECTION, saved[2]);
        GpuState_Restore();
        g_GraphicsUpcalls.userShaderResume(shader);
    }
    ++g_VertexBatch.stats.clears;
    return (uint8_t)flags;
}
