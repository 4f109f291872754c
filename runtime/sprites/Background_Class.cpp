#include "runtime/sprites/Background_Class.h"

#include <cstring>
#include <string>
#include <vector>

#include "runtime/graphics/Graphics_Bitmap32.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/GameHeader.h"
#include "runtime/datafile/GameImage.h"

namespace {

struct BackgroundTable {
    std::vector<CBackground*> elements;
    std::vector<std::string> names;
};
BackgroundTable g_Backgrounds;

constexpr uint32_t BGND = ChunkTag("BGND");

bool ReadChunk(GameImage& image, uint32_t payload, uint32_t size) {
    uint32_t count = 0, first = 0;
    if (!image.List(payload, &count, &first) || (uint64_t)count * 4 + 4 > size)
        return GameData_Fail("Error attempting to load wad file: the background list runs past its chunk\n");
    Background_Reset();
    const bool newFormat = g_GameHeader.IsVersionTwo();
    g_Backgrounds.elements.resize(count, nullptr);
    g_Backgrounds.names.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t record = 0;
        image.U32(first + (uint64_t)i * 4, &record);
        if (record == 0) continue;
        const char* name = nullptr;
        if (!image.TextField(record, &name))
            return GameData_Fail("Error attempting to load wad file: background %u lies outside the file\n", i);
        auto* b = new CBackground();
        if (!b->LoadFromRecord(image, record, newFormat)) {
            delete b;
            return false;
        }
        g_Backgrounds.elements[i] = b;
        g_Backgrounds.names[i] = name ? name : "";
    }
    return true;
}

}  // namespace

void Background_InstallReader() {
    GameData_UnregisterChunkReader(BGND);
    GameData_RegisterChunkReader(BGND, ReadChunk);
}

CBackground* Background_GetByIndex(int32_t i) {
    return (i >= 0 && (size_t)i < g_Backgrounds.elements.size()) ? g_Backgrounds.elements[(size_t)i] : nullptr;
}
bool Background_Exists(int32_t i) { return Background_GetByIndex(i) != nullptr; }
const char* Background_GetName(int32_t i) {
    return Background_Exists(i) ? g_Backgrounds.names[(size_t)i].c_str() : "<undefined>";
}
int32_t Background_Count() { return (int32_t)g_Backgrounds.elements.size(); }
void Background_Reset() {
    for (CBackground* b : g_Backgrounds.elements) {
        if (b) b->ReleaseTexture();
        delete b;
    }
    g_Backgrounds.elements.clear();
    g_Backgrounds.names.clear();
}

int32_t Background_Append(CBackground* background, const char* name) {
    g_Backgrounds.elements.push_back(background);
    g_Backgrounds.names.emplace_back(name ? name : "");
    return (int32_t)g_Backgrounds.elements.size() - 1;
}

void Background_InitTextures() {
    for (CBackground* b : g_Backgrounds.elements) {
        if (!b) continue;
        b->CreateTexture();
        if (b->preload && b->texture >= 0) Texture_Preload(b->texture);
        if (b->ownsEntry) b->entry = nullptr, b->ownsEntry = false;
        b->CreateEntry();
    }
}

bool CBackground::LoadFromRecord(const GameImage& image, uint32_t record, bool newFormat) {
    Free();
    if (!image.Contains(record, 24))
        return GameData_Fail("Error attempting to load wad file: a background record lies outside the file\n");
    uint32_t u = 0;
    image.U32((uint64_t)record + 4, &u);
    transparent = u != 0;
    image.U32((uint64_t)record + 8, &u);
    smooth = u != 0;
    image.U32((uint64_t)record + 12, &u);
    preload = u != 0;
    uint32_t entryOffset = 0;
    image.U32((uint64_t)record + 16, &entryOffset);
    if (entryOffset != 0) {
        if ((entryOffset & 1) || !image.Contains(entryOffset, PAGE_ENTRY_SIZE))
            return GameData_Fail("Error attempting to load wad file: the page entry of a background lies outside the file\n");
        entry = image.base + entryOffset;
        SpritePageEntry e = PageEntry_Read(entry);
        width = e.boundingWidth;
        height = e.boundingHeight;
    }
    int32_t version = 0;
    image.I32((uint64_t)record + 20, &version);
    if (version >= 2 && newFormat) {
        if (!image.Contains(record, 64))
            return GameData_Fail("Error attempting to load wad file: a tileset record lies outside the file\n");
        image.I32((uint64_t)record + 24, &tileWidth);
        image.I32((uint64_t)record + 28, &tileHeight);
        image.I32((uint64_t)record + 32, &borderX);
        image.I32((uint64_t)record + 36, &borderY);
        image.I32((uint64_t)record + 40, &columns);
        image.I32((uint64_t)record + 44, &framesPerTile);
        image.I32((uint64_t)record + 48, &tileCount);
        uint64_t t = 0;
        image.U64((uint64_t)record + 56, &t);
        frameTime = (int64_t)t;
        if (framesPerTile < 0 || tileCount < 0 ||
            !image.Contains((uint64_t)record + 64, (uint64_t)tileCount * (uint64_t)framesPerTile * 4))
            return GameData_Fail("Error attempting to load wad file: the tile ids of a tileset run past the file\n");
        tileIds = image.base + record + 64;
    }
    return true;
}

int32_t CBackground::GetTileId(int32_t tile, int32_t frame) const {
    if (!tileIds || tile < 0 || tile >= tileCount || frame < 0 || frame >= framesPerTile) return -1;
    uint32_t id;
    std::memcpy(&id, tileIds + ((size_t)frame + (size_t)framesPerTile * (size_t)tile) * 4, 4);
    return (int32_t)id;
}

void CBackground::Free() {
    delete bitmap;
    bitmap = nullptr;
    ownsEntry = false;
    entry = nullptr;
    ReleaseTexture();
    width = height = 0;
    tileWidth = tileHeight = borderX = borderY = columns = framesPerTile = tileCount = 0;
    frameTime = 0;
    tileIds = nullptr;
}

void CBackground::ReleaseTexture() {
    SpriteTexture_Free(texture);
    texture = -1;
}

void CBackground::CreateTexture() {
    ReleaseTexture();
    if (bitmap && bitmap->IsValid())
        texture = SpriteTexture_CreateFromPixels(bitmap->Pixels(), bitmap->GetWidth(), bitmap->GetHeight());
}

void CBackground::CreateEntry() {
    if (entry && !ownsEntry) return;  // the file's entry stays
    if (!bitmap) return;
    const int16_t w = (int16_t)bitmap->GetWidth(), h = (int16_t)bitmap->GetHeight();
    ownEntry = SpritePageEntry{0, 0, w, h, 0, 0, w, h, w, h, (int16_t)texture};
    entry = &ownEntry;
    ownsEntry = true;
    width = w, height = h;
}

bool CBackground::DrawGeneral(float left, float top, float w, float h, float x, float y, float xs, float ys,
                              float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    return entry && PageEntry_DrawGeneral(entry, left, top, w, h, x, y, xs, ys, angle * 3.14159265f / 180.0f, c1, c2,
                                          c3, c4, alpha);
}

bool CBackground::DrawPart(float left, float top, float w, float h, float x, float y, float xs, float ys,
                           uint32_t colour, float alpha) {
    return entry && PageEntry_DrawGeneral(entry, left, top, w, h, x, y, xs, ys, 0, colour, colour, colour, colour, alpha);
}

bool CBackground::DrawTiled(float x, float y, float xs, float ys, bool tileH, bool tileV, float areaLeft,
                            float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha) {
    return entry && PageEntry_DrawTiled(entry, 0, 0, x, y, xs, ys, tileH, tileV, areaLeft, areaTop, areaWidth,
                                        areaHeight, colour, alpha);
}
