#include "runtime/graphics/GfxDevice.h"

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cstring>

void Gfx_FourBitTexels(const void* from, uint32_t width, uint32_t height, uint32_t fromPitch, void* to) {
    // A run of pixels at a time through buffers of their own, so that the
    // texels written never reach pixels not yet read, whatever the two
    // pointers share.
    constexpr uint32_t kRun = 256;
    uint32_t pixels[kRun];
    uint16_t texels[kRun];
    auto* out = (uint8_t*)to;
    for (uint32_t y = 0; y < height; ++y) {
        const auto* row = (const uint8_t*)from + (size_t)y * fromPitch;
        for (uint32_t x = 0; x < width; x += kRun) {
            const uint32_t n = std::min(kRun, width - x);
            std::memcpy(pixels, row + (size_t)x * 4, (size_t)n * 4);
            for (uint32_t i = 0; i < n; ++i) {
                const uint32_t c = (pixels[i] >> 4) & 0x0F0F0F0Fu;  // each channel's top bits, red lowest
                texels[i] = (uint16_t)(((c >> 16) & 0xFu) | ((c >> 4) & 0xF0u) | ((c & 0xFu) << 8) | ((c >> 12) & 0xF000u));
            }
            std::memcpy(out, texels, (size_t)n * 2);
            out += (size_t)n * 2;
        }
    }
}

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
