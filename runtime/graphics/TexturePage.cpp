// The texture page table: creation, release, lookup with on-demand loading
// and the fallback texture.
#include "runtime/graphics/TexturePage.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "runtime/graphics/DrawMark.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/Graphics_Bitmap32.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/TextureCodec.h"
#include "runtime/graphics/TextureGroup.h"
#include "runtime/graphics/TexturePrefetch.h"
#include "runtime/graphics/TextureResidency.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/graphics/Surface.h"

namespace {

std::vector<TexturePage*> g_Pages;
bool g_SurfaceDepth = true;
std::unordered_set<const void*> g_RegisteredEntries;

float DefaultAlpha() { return 1.0f; }
float DefaultDepth() { return 0.0f; }
bool DefaultFalse() { return false; }
int32_t NoSpriteTexture(int32_t) { return -1; }
int32_t NoSpriteTextures(int32_t, int32_t*, int32_t) { return 0; }
int32_t NoPagesNext(int32_t, int32_t*, int32_t) { return 0; }
int32_t NoPages(int32_t) { return 0; }
int32_t NoPageId(int32_t, int32_t) { return -1; }
bool NoBackground(int32_t) { return false; }
TexturePageEntry* NoBackgroundEntry(int32_t) { return nullptr; }
void NoText(float, float, const char*, uint32_t, uint32_t) {}
float NoWidth(const char*) { return 0.0f; }
float DefaultLineHeight() { return 12.0f; }

// The defaults are constant: the record holds them before any code runs, so
// a module that reads it while the program starts never meets a null member.
constexpr TextureServices kDefaultServices = {
    .drawAlpha = DefaultAlpha,
    .drawDepth = DefaultDepth,
    .cornerIdMode = DefaultFalse,
    .activeCamera3D = DefaultFalse,
    .spriteFirstTexture = NoSpriteTexture,
    .spriteTextures = NoSpriteTextures,
    .spritePagesNext = NoPagesNext,
    .skeletonPageCount = NoPages,
    .skeletonPageId = NoPageId,
    .backgroundExists = NoBackground,
    .backgroundEntry = NoBackgroundEntry,
    .debugText = NoText,
    .debugTextWidth = NoWidth,
    .debugLineHeight = DefaultLineHeight,
};

}  // namespace

constinit TextureServices g_TextureServices = kDefaultServices;

namespace {

void ClearRecord(TexturePage* p) {
    DrawMark_Move();
    std::memset(p, 0, sizeof *p);
    p->group = -1;
    p->fileIndex = -1;
    p->internalGroup = false;
}

// The first free slot, cleared, or a new one at the end.
int32_t AllocateSlot() {
    for (size_t i = 0; i < g_Pages.size(); ++i)
        if (!g_Pages[i]->inUse) {
            ClearRecord(g_Pages[i]);
            return (int32_t)i;
        }
    auto* p = new TexturePage;
    ClearRecord(p);
    g_Pages.push_back(p);
    return (int32_t)g_Pages.size() - 1;
}

void TakeTextureSize(int32_t index, GPUTexture* t, int32_t width, int32_t height) {
    DrawMark_Move();
    TexturePage* p = g_Pages[(size_t)index];
    p->gpuTexture = t;
    p->width = (int16_t)width;
    p->height = (int16_t)height;
    p->gpuWidth = (int16_t)(t ? t->width : 0);
    p->gpuHeight = (int16_t)(t ? t->height : 0);
    p->texelWidth = p->gpuWidth > 0 ? 1.0f / p->gpuWidth : 1.0f;
    p->texelHeight = p->gpuHeight > 0 ? 1.0f / p->gpuHeight : 1.0f;
    p->inUse = true;
    p->borrowed = false;
    if (t) t->pageIndex = index;
}

bool Resident(const TexturePage* p) { return p->gpuTexture && !p->borrowed; }

// Releases the page's own texture and marks its group unloaded.
void ReleasePage(int32_t index) {
    DrawMark_Move();
    TexturePage* p = g_Pages[(size_t)index];
    if (p->gpuTexture && !p->borrowed && !p->external) {
        GPUTexture* t = p->gpuTexture;
        p->gpuTexture = nullptr;
        GPUTexture_Free(t);
    }
    p->gpuTexture = nullptr;
    p->borrowed = false;
    p->external = false;
    if (TextureGroup* g = TextureGroup_Get(p->group)) {
        g->loaded = false;
        g->fetched = false;
    }
    if (p->fileIndex == -1) p->inUse = false;
}

bool FallbackServes(TexturePage* page, int32_t fallback, bool allowNotReady) {
    if (fallback < 0) return false;
    if (!Texture_EnsureAvailable(fallback, allowNotReady, true, false, false)) return false;
    TexturePage* f = Texture_Lookup(fallback);
    if (!f || f == page || !Resident(f)) return false;
    page->gpuTexture = f->gpuTexture;
    page->borrowed = true;
    DrawMark_Move();
    return true;
}

}  // namespace

void TextureServices_Reset() { g_TextureServices = kDefaultServices; }

int32_t Texture_TableSize() { return (int32_t)g_Pages.size(); }

TexturePage* Texture_Lookup(int32_t index) {
    if (index < 0 || (size_t)index >= g_Pages.size()) return nullptr;
    TexturePage* p = g_Pages[(size_t)index];
    return p->inUse ? p : nullptr;
}

int32_t Texture_CreateForChunk(const uint8_t* blob, uint32_t size, bool scalable) {
    int32_t index = AllocateSlot();
    TexturePage* p = g_Pages[(size_t)index];
    GPUTexture* t = nullptr;
    if (blob && size > 0) {
        GPUTextureInfo info{};
        // The blob stays in the game data image, which owns it.
        t = GPUTexture_CreateFromData(const_cast<uint8_t*>(blob), size, &info, 0, scalable);
        if (t) t->flags |= GPUTEX_BLOB_NOT_OWNED;
    }
    if (t) {
        TakeTextureSize(index, t, t->width, t->height);
    } else {
        TakeTextureSize(index, nullptr, 1, 1);
        p->gpuWidth = p->gpuHeight = 1;
    }
    return index;
}

int32_t Texture_CreateFromData(int32_t width, int32_t height, const void* data, uint32_t size) {
    if (!data || size == 0) return -1;
    GPUTexture* t = nullptr;
    if (width > 0 && height > 0 && (uint64_t)size == (uint64_t)width * height * 4) {
        t = GPUTexture_CreateFromRaw32((const uint32_t*)data, width, height);
    } else {
        auto* copy = (uint8_t*)MemoryManager_Alloc(size);
        std::memcpy(copy, data, size);
        GPUTextureInfo info{};
        t = GPUTexture_CreateFromData(copy, size, &info, 0, false);
        if (!t) MemoryManager_Free(copy);
    }
    if (!t) return -1;
    int32_t index = AllocateSlot();
    TakeTextureSize(index, t, width, height);
    return index;
}

int32_t Texture_CreateFromBitmap(CBitmap32* bitmap) {
    if (!bitmap || !bitmap->IsValid()) return -1;
    int32_t bytes = 0;
    const uint32_t* pixels = bitmap->GetPixelBuffer(&bytes);
    return Texture_CreateFromData(bitmap->GetWidth(), bitmap->GetHeight(), pixels,
                                  (uint32_t)bitmap->GetWidth() * (uint32_t)bitmap->GetHeight() * 4);
}

int32_t Texture_CreateFromBlob(const void* blob, uint32_t size) {
    int32_t w = -1, h = -1;
    if (!TextureBlob_GetSize(blob, size, &w, &h)) return -1;
    return Texture_CreateFromData(w, h, blob, size);
}

int32_t Texture_CreateFromGPUTexture(GPUTexture* texture, int32_t width, int32_t height) {
    if (!texture) return -1;
    int32_t index = AllocateSlot();
    TexturePage* p = g_Pages[(size_t)index];
    TakeTextureSize(index, texture, width, height);
    p->gpuWidth = (int16_t)width;
    p->gpuHeight = (int16_t)height;
    p->texelWidth = width > 0 ? 1.0f / width : 1.0f;
    p->texelHeight = height > 0 ? 1.0f / height : 1.0f;
    return index;
}

int32_t Texture_CreateForSurface(GPUTexture* texture) {
    if (!texture) return -1;
    const int32_t index = AllocateSlot();
    TakeTextureSize(index, texture, texture->width, texture->height);
    g_Pages[(size_t)index]->external = true;
    return index;
}

int32_t Texture_CreateFromAlpha8(int32_t width, int32_t height, const uint8_t* alpha) {
    if (!alpha || width <= 0 || height <= 0) return -1;
    auto* pixels = (uint32_t*)MemoryManager_Alloc((size_t)width * height * 4);
    for (size_t i = 0; i < (size_t)width * height; ++i) pixels[i] = 0x00FFFFFFu | ((uint32_t)alpha[i] << 24);
    GPUTexture* t = GPUTexture_Create(width, height, 0, 0, GPU_FORMAT_RGBA8);
    int32_t index = AllocateSlot();
    TakeTextureSize(index, t, t->width, t->height);
    TexturePage* p = Texture_Get(index, false, true, true, true);
    if (p && Resident(p)) {
        GPUTexture_SetPixels(p->gpuTexture, 0, width, height, pixels);
    } else {
        Texture_Free(index);
        index = -1;
    }
    MemoryManager_Free(pixels);
    return index;
}

int32_t Texture_CreateRenderTarget(int32_t width, int32_t height, bool renderTarget, bool, int32_t) {
    uint32_t flags = 0;
    if (renderTarget) flags = GPUTEX_CREATE_TARGET | (g_SurfaceDepth ? GPUTEX_CREATE_DEPTH : 0);
    GPUTexture* t = GPUTexture_Create(width, height, 0, flags, GPU_FORMAT_RGBA8);
    int32_t index = AllocateSlot();
    TakeTextureSize(index, t, width, height);
    return index;
}

void Texture_SetSurfaceDepth(bool enabled) { g_SurfaceDepth = enabled; }

void Texture_Free(int32_t index) {
    if (index < 0 || (size_t)index >= g_Pages.size()) return;
    ReleasePage(index);
}

void Texture_FreeAll() {
    TexturePrefetch_Reset();
    TextureResidency_Reset();
    for (size_t i = 0; i < g_Pages.size(); ++i)
        if (g_Pages[i]->inUse || g_Pages[i]->gpuTexture) ReleasePage((int32_t)i);
    Texture_FreeTable();
    Surface_FreeAll();
}

void Texture_FreeTable() {
    for (TexturePage* p : g_Pages) delete p;
    g_Pages.clear();
    g_Pages.shrink_to_fit();
}

bool Texture_EnsureAvailable(int32_t index, bool allowNotReady, bool force, bool synchronous, bool viaGroup) {
    TexturePage* p = Texture_Lookup(index);
    if (!p) return false;
    TextureLoadManager& m = g_TextureLoadManager;
    auto result = [&] { return allowNotReady || Resident(p); };
    if (!force && !p->internalGroup && !m.implicitLoading) return result();
    TextureGroup* g = TextureGroup_Get(p->group);
    if (viaGroup && g && g->loadType == 1) {
        if (g->loaded) return true;
        if (m.FindGroupRequest(p->group, true) >= 0) return result();
        TextureGroupRequest* r = m.NewGroupRequest(p->group, true);
        bool async = synchronous ? false : m.asynchronous;
        m.ProcessGroupRequest(r, async);
        if (!async) TextureLoadManager::FreeGroupRequest(r);
        return result();
    }
    if (!Resident(p)) {
        if (m.FindFetchingTextureRequest(index) >= 0) return result();
        TextureRequest* r = m.NewTextureRequest(index, true);
        bool async = synchronous ? false : m.asynchronous;
        m.ProcessTextureRequest(r, async);
        if (!async) TextureLoadManager::FreeTextureRequest(r);
    }
    return result();
}

TexturePage* Texture_Get(int32_t index, bool allowNotReady, bool force, bool synchronous, bool viaGroup) {
    TexturePage* p = Texture_Lookup(index);
    if (!p) return nullptr;
    TextureResidency_NoteUsed(index);
    // A texture lent by an earlier lookup is never trusted again.
    if (p->borrowed) {
        p->gpuTexture = nullptr;
        p->borrowed = false;
        DrawMark_Move();
    }
    if (Texture_EnsureAvailable(index, allowNotReady, force, synchronous, viaGroup)) return p;
    if (Resident(p)) {
        Graphics_Console("State error for texture %d\n", index);
        return p;
    }
    int32_t sprite = g_TextureLoadManager.fallbackSprite;
    if (sprite >= 0 && FallbackServes(p, g_TextureServices.spriteFirstTexture(sprite), true)) return p;
    EmbeddedImage* e = EmbeddedImage_Fallback();
    if (e && e->entry && FallbackServes(p, e->entry->pageIndex, false)) return p;
    return nullptr;
}

TexturePage* Texture_GetForDraw(int32_t index) { return Texture_Get(index, false, false, false, true); }

GPUTexture* Texture_GetGPUTexture(int32_t index) {
    TexturePage* p = Texture_GetForDraw(index);
    return p && !p->borrowed ? p->gpuTexture : nullptr;
}

float Texture_GetWidthUV(int32_t index) {
    TexturePage* p = Texture_GetForDraw(index);
    return p ? p->width * p->texelWidth : 1.0f;
}

float Texture_GetHeightUV(int32_t index) {
    TexturePage* p = Texture_GetForDraw(index);
    return p ? p->height * p->texelHeight : 1.0f;
}

void Texture_Preload(int32_t index) {
    if (!Texture_EnsureAvailable(index, false, false, false, true)) return;
    TexturePage* p = Texture_Get(index, false, true, false, true);
    if (p && Resident(p)) GPUTexture_Preload(p->gpuTexture);
}

void Texture_SetPriority(int32_t index, int32_t priority) {
    TexturePage* p = Texture_GetForDraw(index);
    if (p && Resident(p)) GPUTexture_SetPriority(p->gpuTexture, priority);
}

void Texture_RefreshGroupOf(int32_t index) {
    TexturePage* p = Texture_Lookup(index);
    if (p && p->group >= 0) TextureGroup_RefreshState(p->group);
}

void TexturePageEntry_Register(const TexturePageEntry* entry) {
    if (entry) g_RegisteredEntries.insert(entry);
}

void TexturePageEntry_Unregister(const TexturePageEntry* entry) { g_RegisteredEntries.erase(entry); }

bool TexturePageEntry_IsKnownInChunks(const void* pointer);  // TexturePageChunk.cpp

bool TexturePageEntry_IsKnown(const void* pointer) {
    if (!pointer) return false;
    return g_RegisteredEntries.count(pointer) != 0 || TexturePageEntry_IsKnownInChunks(pointer);
}
