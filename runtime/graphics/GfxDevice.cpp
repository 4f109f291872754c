#include "runtime/graphics/GfxDevice.h"

#include <strings.h>

#include <atomic>

uint32_t Gfx_FormatBytes(GfxFormat format) {
    switch (format) {
        case GFX_FORMAT_R32G32B32A32_FLOAT: return 16;
        case GFX_FORMAT_R32G32B32_FLOAT: return 12;
        case GFX_FORMAT_R32G32_FLOAT: return 8;
        case GFX_FORMAT_R8G8B8A8_UNORM:
        case GFX_FORMAT_R8G8B8A8_UINT:
        case GFX_FORMAT_B4G4R4A4_UNORM:  // the bytes of a pixel as given
        case GFX_FORMAT_R32_FLOAT:
        case GFX_FORMAT_R32_UINT:
        case GFX_FORMAT_D24_UNORM_S8_UINT:
        case GFX_FORMAT_B8G8R8A8_UNORM: return 4;
        case GFX_FORMAT_R16_FLOAT:
        case GFX_FORMAT_R16_UINT:
        case GFX_FORMAT_B5G6R5_UNORM: return 2;
        default: return 0;
    }
}

int32_t Gfx_SemanticLocation(const char* semantic, uint32_t index) {
    if (!semantic) return -1;
    struct Entry { const char* name; int32_t base; uint32_t count; };
    // Sixteen locations: every program and layout agrees on this table.
    static const Entry table[] = {
        {"POSITION", 0, 1}, {"COLOR", 1, 2},     {"NORMAL", 3, 1},       {"TEXCOORD", 4, 8},
        {"BLENDWEIGHT", 12, 1}, {"BLENDINDICES", 13, 1}, {"TANGENT", 14, 1}, {"BINORMAL", 15, 1},
    };
    for (const Entry& e : table)
        if (strcasecmp(semantic, e.name) == 0) return index < e.count ? e.base + (int32_t)index : -1;
    return -1;
}

GfxDevice::~GfxDevice() = default;

namespace {
std::atomic<bool> g_MadeElsewhere{false};
}

void Gfx_SetTexturesMadeElsewhere(bool allowed) { g_MadeElsewhere = allowed; }
bool Gfx_TexturesMadeElsewhere() { return g_MadeElsewhere; }

namespace {
std::atomic<bool> g_TimeDraws{false};
std::atomic<int64_t> g_DrawNanos{0};
}  // namespace

void Gfx_TimeDraws(bool on) { g_TimeDraws.store(on, std::memory_order_relaxed); }
bool Gfx_DrawsTimed() { return g_TimeDraws.load(std::memory_order_relaxed); }
void Gfx_NoteDrawNanos(int64_t nanos) { g_DrawNanos.fetch_add(nanos, std::memory_order_relaxed); }
int64_t Gfx_DrawMicros() { return g_DrawNanos.load(std::memory_order_relaxed) / 1000; }

void GfxDevice::Link(GfxObject* object) {
    object->device = this;
    object->prevLive = nullptr;
    object->nextLive = liveHead;
    if (liveHead) liveHead->prevLive = object;
    liveHead = object;
}

void GfxDevice::Unlink(GfxObject* object) {
    if (object->prevLive) object->prevLive->nextLive = object->nextLive;
    else if (liveHead == object) liveHead = object->nextLive;
    if (object->nextLive) object->nextLive->prevLive = object->prevLive;
    object->prevLive = object->nextLive = nullptr;
}

void GfxDevice::OrphanAll() {
    while (liveHead) {
        GfxObject* o = liveHead;
        Unlink(o);
        o->device = nullptr;
    }
}

void Gfx_Release(GfxObject* object) {
    if (!object || object->borrowed) return;
    if (object->device) {
        GfxDevice* device = object->device;
        device->Unlink(object);
        device->DestroyObject(object);  // frees the back end's names, then deletes
        return;
    }
    delete object;
}
