// Texture pages from the game data file: the TXTR creator and finisher, the
// TGIN and EMBI readers, and the start-up installation of the module.
#include <algorithm>
#include <vector>

#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/TextureGroup.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/TexturePrefetch.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/GameDataFormat.h"
#include "runtime/datafile/DataFileUpcalls.h"

namespace {

// Entries of the TPAG chunk, sorted, for the pointer checks of the builtins.
std::vector<const void*> g_ChunkEntries;

int32_t CreateChunkTexture(const uint8_t* data, uint32_t length, bool scalable, int32_t width, int32_t height,
                           int32_t groupTextureIndex, int32_t mips) {
    int32_t index = Texture_CreateForChunk(data, length, scalable);
    TexturePage* p = Texture_Lookup(index);
    if (!p) return index;
    p->groupTextureIndex = groupTextureIndex;
    p->mipLevels = mips;
    if (!p->gpuTexture) {
        // The pixels live in an external file: the record gives the size.
        p->width = p->gpuWidth = (int16_t)width;
        p->height = p->gpuHeight = (int16_t)height;
        p->texelWidth = width > 0 ? 1.0f / (float)width : 1.0f;
        p->texelHeight = height > 0 ? 1.0f / (float)height : 1.0f;
    } else if (mips != 0) {
        p->gpuTexture->flags |= GPUTEX_HAS_MIPS;
        p->gpuTexture->mipLevels = mips;
    }
    return index;
}

// What pages decoded on speculation may hold: 2 MB of pixels (two full
// 512 x 512 pages); the rest are made at their first draw, in a few
// milliseconds each.
constexpr uint64_t kSpeculativeBytes = 2ull * 512 * 512 * 4;

void FinishChunk(const int32_t* ids, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        if (TexturePage* p = Texture_Lookup(ids[i])) p->fileIndex = (int32_t)i;
    g_ChunkEntries.clear();
    const GameImage& image = g_GameData.image;
    uint32_t pages = 0, first = 0;
    if (g_GameData.texturePages && image.List(g_GameData.texturePages, &pages, &first)) {
        for (uint32_t i = 0; i < pages; ++i) {
            uint32_t entry = 0;
            image.U32(first + (uint64_t)i * 4, &entry);
            // Only whole, aligned entries inside the image are handed out.
            if (entry % 2 == 0 && image.Contains(entry, sizeof(TexturePageEntry)))
                g_ChunkEntries.push_back(image.base + entry);
        }
        std::sort(g_ChunkEntries.begin(), g_ChunkEntries.end());
    }
    EmbeddedImage_RemapTextures(ids, count);
    TextureGroup_RemapTextures(ids, count);
    TextureGroup_AssignTextures();
    // The game's first screens draw pages that no room names: the first
    // pages are decoded ahead while the game starts, within a budget.
    TexturePrefetch_Speculate(kSpeculativeBytes);
}

bool ReadTGIN(GameImage& image, uint32_t payload, uint32_t size) {
    return TextureGroup_LoadChunk(image, payload, size);
}

bool ReadEMBI(GameImage& image, uint32_t payload, uint32_t size) {
    bool ok = EmbeddedImage_LoadChunk(image, payload, size);
    EmbeddedImage_FindFallback();
    return ok;
}

void ResetPages() { Texture_FreeAll(); }

int32_t PageFromPixels(const uint32_t* pixels, int32_t width, int32_t height) {
    return Texture_CreateFromData(width, height, pixels, (uint32_t)width * (uint32_t)height * 4);
}

}  // namespace

bool TexturePageEntry_IsKnownInChunks(const void* pointer) {
    if (std::binary_search(g_ChunkEntries.begin(), g_ChunkEntries.end(), pointer)) return true;
    for (int32_t i = 0; i < EmbeddedImage_Count(); ++i)
        if (EmbeddedImage_Get(i)->entry == pointer) return true;
    return false;
}

void Texture_Install() {
    g_DataFileUpcalls.createTexture = CreateChunkTexture;
    g_TextureChunkFinished = FinishChunk;
    GameData_UnregisterChunkReader(ChunkTag("TGIN"));
    GameData_UnregisterChunkReader(ChunkTag("EMBI"));
    GameData_RegisterChunkReader(ChunkTag("TGIN"), ReadTGIN);
    GameData_RegisterChunkReader(ChunkTag("EMBI"), ReadEMBI);
    g_GraphicsUpcalls.texturePagesReset = ResetPages;
    g_GraphicsUpcalls.texturePageFromPixels = PageFromPixels;
    g_TextureLoadManager.Init();
}
