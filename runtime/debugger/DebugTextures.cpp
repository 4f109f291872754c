// Texture pages, surfaces and render states for the host: the lists the
// variables reply carries and the pixels of command 18.
#include <cstring>
#include <vector>

#include "runtime/core/MemoryManager.h"
#include "runtime/debugger/DebugInternal.h"
#include "runtime/graphics/Display.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/Surface.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/VertexBatch.h"

namespace {

struct SurfaceRow {
    int32_t id, page;
};

void CollectSurface(const SurfaceEntry& e, void* user) {
    static_cast<std::vector<SurfaceRow>*>(user)->push_back({e.id, e.texturePage});
}

// The pixels of a page or a surface, read back from the device: a block
// the caller frees (MemoryManager), null when there is nothing to read.
uint32_t* ReadBack(bool isPage, uint32_t id, int32_t* page, int32_t* surface, int32_t* width, int32_t* height) {
    GPUTexture* texture = nullptr;
    if (isPage) {
        *page = (int32_t)id;
        *surface = -1;
        if (*page < 0) return nullptr;
        if (GR_D3D_Device) texture = Texture_GetGPUTexture(*page);
    } else {
        SurfaceEntry* e = Surface_Get((int32_t)id);
        if (!e) return nullptr;
        *page = e->texturePage;
        *surface = e->id;
        texture = e->texture;
    }
    if (!GR_D3D_Device || !texture || texture->width <= 0 || texture->height <= 0) return nullptr;
    // A reply has a ceiling: pixels beyond it are not read.
    if ((int64_t)texture->width * texture->height * 4 > DEBUG_PIXELS_MAX) return nullptr;
    VertexBatch_Flush();
    *width = texture->width;
    *height = texture->height;
    return isPage ? GPUTexture_ReadPixels(texture, 0, 0, *width, *height)
                  : GPUTexture_ReadRect(texture, 0, 0, *width, *height);
}

}  // namespace

void Debug_WriteTexturesAndSurfaces(DebugReply& reply, bool wanted) {
    int32_t at = reply.Position();
    reply.U32(0);
    reply.U32(0);
    if (!wanted) return;
    uint32_t pages = 0;
    for (int32_t i = 0, n = Texture_TableSize(); i < n; ++i) {
        if (!Texture_Lookup(i)) continue;
        reply.S32(i);
        ++pages;
    }
    std::vector<SurfaceRow> surfaces;
    Surface_ForEach(CollectSurface, &surfaces);
    for (const SurfaceRow& s : surfaces) {
        reply.S32(s.id);
        reply.S32(s.page);
    }
    reply.PatchU32(at, pages);
    reply.PatchU32(at + 4, (uint32_t)surfaces.size());
}

void Debug_WriteRenderStates(DebugReply& reply, bool wanted) {
    if (!wanted) {
        reply.U32(0);
        return;
    }
    uint32_t states[35] = {};
    int32_t n = g_RenderStateManager.WriteStates(states);
    reply.U32((uint32_t)n + 3);
    for (int32_t i = 0; i < n && i < 35; ++i) reply.U32(states[i]);
    reply.U32(g_DrawState.colour);
    float alpha = Graphics_GetAlpha();
    reply.U32((uint32_t)(alpha <= 0 ? 0 : alpha >= 1 ? 255 : (int32_t)(alpha * 255.0f)));
    reply.U32(0);
}

void Debug_CmdTextures(DebugRequest& r, DebugReply& reply) {
    int32_t count = r.S32();
    int64_t n = r.Bound(count, 8);
    if (r.Failed()) return;
    reply.U32((uint32_t)count);
    int64_t pixelBytes = 0;
    for (int64_t k = 0; k < n; ++k) {
        uint32_t id = r.U32();
        bool isPage = r.U32() != 0;
        int32_t page = -1, surface = -1, width = 0, height = 0;
        uint32_t* pixels = pixelBytes < DEBUG_PIXELS_MAX ? ReadBack(isPage, id, &page, &surface, &width, &height)
                                                          : nullptr;
        int64_t bytes = (int64_t)width * height * 4;
        if (pixels && pixelBytes + bytes > DEBUG_PIXELS_MAX) {
            MemoryManager_Free(pixels);
            pixels = nullptr;
        }
        if (!pixels) {
            reply.S32(-1);
            continue;
        }
        pixelBytes += bytes;
        reply.S32(page);
        reply.S32(surface);
        reply.U32((uint32_t)width);
        reply.U32((uint32_t)height);
        reply.U32((uint32_t)bytes);
        reply.Raw(pixels, (size_t)bytes);
        MemoryManager_Free(pixels);
    }
}
