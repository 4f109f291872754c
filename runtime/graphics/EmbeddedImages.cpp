// Embedded images (EMBI chunk): named texture page entries of the data file.
#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/TextureGroup.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/GameImage.h"

namespace {

std::vector<EmbeddedImage> g_Images;
EmbeddedImage* g_Fallback = nullptr;

// Entries of the TPAG chunk get their texture index from the TXTR reader;
// the others are remapped here, once.
bool InTexturePageChunk(const void* entry) {
    const GameImage& image = g_GameData.image;
    uint32_t pages = 0, first = 0;
    if (!g_GameData.texturePages || !image.List(g_GameData.texturePages, &pages, &first)) return false;
    for (uint32_t i = 0; i < pages; ++i) {
        uint32_t offset = 0;
        image.U32(first + (uint64_t)i * 4, &offset);
        if (image.base + offset == entry) return true;
    }
    return false;
}

}  // namespace

bool EmbeddedImage_LoadChunk(const GameImage& image, uint32_t payload, uint32_t size) {
    g_Images.clear();
    g_Fallback = nullptr;
    int32_t version = 0;
    uint32_t count = 0;
    if (size < 8 || !image.I32(payload, &version) || !image.U32(payload + 4, &count))
        return GameData_Fail("Error attempting to load wad file: EMBI\n");
    if (version != 1) {
        Graphics_Console("Embedded image chunk version %d is not supported\n", version);
        return true;
    }
    if ((uint64_t)count * 8 + 8 > size)
        return GameData_Fail("Error attempting to load wad file: the embedded image list runs past its chunk\n");
    g_Images.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const char* name = nullptr;
        uint32_t entry = 0;
        uint64_t at = payload + 8 + (uint64_t)i * 8;
        if (!image.TextField(at, &name) || !image.U32(at + 4, &entry) || entry == 0 || entry % 2 != 0 ||
            !image.Contains(entry, sizeof(TexturePageEntry))) {
            g_Images.clear();
            return GameData_Fail("Error attempting to load wad file: embedded image %u lies outside the file\n", i);
        }
        g_Images.push_back(EmbeddedImage{name ? name : "", (TexturePageEntry*)(image.base + entry)});
    }
    return true;
}

void EmbeddedImage_FindFallback() { g_Fallback = EmbeddedImage_Find("fallbacktexture", true); }

EmbeddedImage* EmbeddedImage_Find(const char* name, bool substring) {
    if (!name) return nullptr;
    for (EmbeddedImage& e : g_Images)
        if (substring ? std::strstr(e.name, name) != nullptr : std::strcmp(e.name, name) == 0) return &e;
    return nullptr;
}

EmbeddedImage* EmbeddedImage_Fallback() { return g_Fallback; }

int32_t EmbeddedImage_Count() { return (int32_t)g_Images.size(); }

EmbeddedImage* EmbeddedImage_Get(int32_t index) {
    return (index >= 0 && (size_t)index < g_Images.size()) ? &g_Images[(size_t)index] : nullptr;
}

void EmbeddedImage_RemapTextures(const int32_t* ids, uint32_t count) {
    for (EmbeddedImage& e : g_Images) {
        if (!g_GameData.image.Owns(e.entry) || InTexturePageChunk(e.entry)) continue;
        int32_t n = e.entry->pageIndex;
        if (n >= 0 && (uint32_t)n < count) e.entry->pageIndex = (int16_t)ids[n];
    }
}

void EmbeddedImage_Clear() {
    g_Images.clear();
    g_Fallback = nullptr;
}
