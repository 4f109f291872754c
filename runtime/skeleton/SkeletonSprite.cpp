// CSkeletonSprite: loading from the game data file and from files, the
// atlas pages' textures, and the name lists of the data.
#include "runtime/skeleton/SkeletonSprite.h"

#include <cstring>

#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/files/LoadSave.h"
#include "runtime/graphics/TextureCodec.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/skeleton/SkeletonInstance.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/values/SharedString.h"

namespace {

// Textures of the record being loaded, handed to the atlas's pages in order.
struct Staging {
    std::vector<const uint8_t*> bytes;
    std::vector<uint32_t> lengths;
    std::vector<int32_t> widths, heights;
    int32_t count = 0;
    int32_t position = 0;
} g_Staging;

// Set while a sprite's own atlas is disposed: only then are page textures freed.
bool g_DisposeTextures = false;

bool ReadFile(const std::string& path, std::vector<uint8_t>* out) {
    int32_t length = 0;
    uint8_t* bytes = nullptr;
    if (File_ExistsInSaveArea(path.c_str())) bytes = File_LoadFromSaveArea(path.c_str(), &length);
    if (!bytes && File_ExistsInBundle(path.c_str())) bytes = File_LoadFromBundle(path.c_str(), &length);
    if (!bytes) return false;
    out->assign(bytes, bytes + (length > 0 ? length : 0));
    MemoryManager_Free(bytes);
    return true;
}

void CreatePageTexture(SkAtlasPage* page, const std::string& path, void*) {
    if (g_Staging.count > 0) {
        const int32_t i = g_Staging.position;
        page->width = g_Staging.widths[(size_t)i];
        page->height = g_Staging.heights[(size_t)i];
        page->textureId = Texture_CreateFromData(0, 0, g_Staging.bytes[(size_t)i], g_Staging.lengths[(size_t)i]);
        if (g_Staging.position < g_Staging.count - 1) ++g_Staging.position;
        return;
    }
    std::vector<uint8_t> file;
    if (!ReadFile(path, &file) || file.empty()) return;
    int32_t w = 0, h = 0;
    PngReader_Release();
    uint32_t* pixels = ReadPNG_ToRGBA(file.data(), file.size(), &w, &h, false);
    if (pixels && w > 0 && h > 0) {
        page->width = w;
        page->height = h;
        page->textureId = Texture_CreateFromData(w, h, pixels, (uint32_t)w * (uint32_t)h * 4);
    }
    PngReader_Release();
}

void DisposePageTexture(SkAtlasPage* page, void*) {
    if (g_DisposeTextures && page->textureId >= 0) Texture_Free(page->textureId);
    page->textureId = -1;
}

const SkAtlasTextureHooks kHooks{CreatePageTexture, DisposePageTexture, nullptr};

void AddString(CDS_List* list, const std::string& s) {
    RValue v = RValue_Undefined();
    RValue_SetStringCopy(&v, s.c_str());
    list->Add(&v);
    RValue_Free(&v);
}

// Adds the name of each record of one of the data's tables to the list.
template <class Table>
void ListNames(int32_t list, const SkSkeletonData* data, Table SkSkeletonData::*table) {
    CDS_List* l = DsList_Lookup(list);
    if (!l || !data) return;
    for (const auto& record : data->*table) AddString(l, record->name);
}

}  // namespace

CSkeletonSprite* SkeletonSprite_Of(const CSprite* sprite) {
    return (sprite && sprite->kind == SPRITE_SKELETON) ? static_cast<CSkeletonSprite*>(sprite->skeletonData) : nullptr;
}

bool CSkeletonSprite::LoadTexts(const char* jsonText, size_t jsonLength, const char* atlasText, size_t atlasLength,
                                const std::string& directory, const std::string& name) {
    skeleton_data.reset();
    atlas.reset();
    json = false;
    error.clear();
    atlas = SkAtlas_Create(atlasText, atlasLength, directory, name + ".atlas", kHooks, &error);
    if (!atlas) return false;
    json = true;
    skeleton_data = SkSkeletonJson_Read(jsonText, jsonLength, *atlas, name + ".json", &error);
    return skeleton_data != nullptr;
}

bool CSkeletonSprite::LoadFromData(const uint8_t* bytes, size_t available, uint32_t jsonLength, uint32_t atlasLength,
                                   uint32_t textureCount, const std::string& name) {
    const uint64_t texts = (uint64_t)jsonLength + atlasLength;
    if (texts > available) {
        error = name + ": the skeleton texts run past the record";
        return false;
    }
    // The texture records after the texts: each width, height, length and bytes.
    g_Staging = Staging();
    uint64_t pos = texts;
    for (uint32_t t = 0; t < textureCount; ++t) {
        if (pos + 12 > available) {
            error = name + ": texture " + std::to_string(t) + " runs past the record";
            return false;
        }
        int32_t w, h;
        uint32_t len;
        std::memcpy(&w, bytes + pos, 4);
        std::memcpy(&h, bytes + pos + 4, 4);
        std::memcpy(&len, bytes + pos + 8, 4);
        if (pos + 12 + len > available) {
            error = name + ": texture " + std::to_string(t) + " runs past the record";
            return false;
        }
        g_Staging.bytes.push_back(bytes + pos + 12);
        g_Staging.lengths.push_back(len);
        g_Staging.widths.push_back(w);
        g_Staging.heights.push_back(h);
        pos += 12 + (uint64_t)len;
    }
    g_Staging.count = (int32_t)textureCount;
    std::vector<char> jsonText(bytes, bytes + jsonLength), atlasText(bytes + jsonLength, bytes + texts);
    Skeleton_ScrambleText(reinterpret_cast<uint8_t*>(jsonText.data()), jsonText.size(), false);
    Skeleton_ScrambleText(reinterpret_cast<uint8_t*>(atlasText.data()), atlasText.size(), false);
    const bool ok = LoadTexts(jsonText.data(), jsonText.size(), atlasText.data(), atlasText.size(), "", name);
    g_Staging = Staging();
    return ok;
}

bool CSkeletonSprite::LoadFromDataV1(const uint8_t* bytes, size_t available, uint32_t jsonLength,
                                     uint32_t atlasLength, uint32_t textureLength, int32_t width, int32_t height,
                                     const std::string& name) {
    const uint64_t texts = (uint64_t)jsonLength + atlasLength;
    if (texts + textureLength > available) {
        error = name + ": the skeleton record runs past its data";
        return false;
    }
    g_Staging = Staging();
    g_Staging.bytes.push_back(bytes + texts);
    g_Staging.lengths.push_back(textureLength);
    g_Staging.widths.push_back(width);
    g_Staging.heights.push_back(height);
    g_Staging.count = 1;
    std::vector<char> jsonText(bytes, bytes + jsonLength), atlasText(bytes + jsonLength, bytes + texts);
    Skeleton_ScrambleText(reinterpret_cast<uint8_t*>(jsonText.data()), jsonText.size(), false);
    Skeleton_ScrambleText(reinterpret_cast<uint8_t*>(atlasText.data()), atlasText.size(), false);
    const bool ok = LoadTexts(jsonText.data(), jsonText.size(), atlasText.data(), atlasText.size(), "", name);
    g_Staging = Staging();
    return ok;
}

bool CSkeletonSprite::LoadFromFile(const char* path) {
    if (!path) return false;
    const std::string p = path;
    const size_t slash = p.find_last_of("/\\");
    const std::string dir = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? p : p.substr(slash + 1);
    const size_t dot = file.find_last_of('.');
    const std::string base = dot == std::string::npos ? file : file.substr(0, dot);
    // A path without a folder names files in the game's own folder.
    return LoadFiles(base, dir);
}

bool CSkeletonSprite::LoadFiles(const std::string& baseName, const std::string& directory) {
    std::vector<uint8_t> atlasText, jsonText;
    if (!ReadFile(directory + baseName + ".atlas", &atlasText) || !ReadFile(directory + baseName + ".json", &jsonText))
        return false;
    g_Staging = Staging();
    skeleton_data.reset();
    json = false;
    atlas = SkAtlas_Create(reinterpret_cast<const char*>(atlasText.data()), atlasText.size(), directory,
                           baseName + ".atlas", kHooks, &error);
    if (!atlas) {
        Skeleton_Console("Error: %s\n", error.c_str());
        return false;
    }
    if (!atlas->regions.empty())
        Skeleton_Console("First region name: %s, x: %d, y: %d\n", atlas->regions[0]->name.c_str(), atlas->regions[0]->x,
                         atlas->regions[0]->y);
    Skeleton_Console("First page name: %s, size: %d, %d\n", atlas->pages[0]->name.c_str(), atlas->pages[0]->width,
                     atlas->pages[0]->height);
    json = true;
    skeleton_data = SkSkeletonJson_Read(reinterpret_cast<const char*>(jsonText.data()), jsonText.size(), *atlas,
                                        baseName + ".json", &error);
    if (!skeleton_data) {
        Skeleton_Console("Error: %s\n", error.c_str());
        return false;
    }
    Skeleton_Console("Default skin name: %s\n",
                     skeleton_data->defaultSkin ? skeleton_data->defaultSkin->name.c_str() : "");
    return true;
}

// The sprite's own atlas is the one place page textures are freed.
void SkeletonSprite_Destroy(CSkeletonSprite* s) {
    if (!s) return;
    s->skeleton_data.reset();
    s->clipper.reset();
    g_DisposeTextures = true;
    s->atlas.reset();
    g_DisposeTextures = false;
    delete s;
}

int32_t CSkeletonSprite::GetTexturePageCount() const { return atlas ? (int32_t)atlas->pages.size() : 0; }

int32_t CSkeletonSprite::GetTexturePageId(int32_t n) const {
    if (!atlas || atlas->pages.empty()) return -1;
    if (n <= 0 || (size_t)n >= atlas->pages.size()) return atlas->pages[0]->textureId;
    return atlas->pages[(size_t)n]->textureId;
}

void CSkeletonSprite::ListAnimations(int32_t list) const { ListNames(list, skeleton_data.get(), &SkSkeletonData::animations); }

void CSkeletonSprite::ListBones(int32_t list) const { ListNames(list, skeleton_data.get(), &SkSkeletonData::bones); }

void CSkeletonSprite::ListSkins(int32_t list) const { ListNames(list, skeleton_data.get(), &SkSkeletonData::skins); }

void CSkeletonSprite::ListSlotNames(int32_t list) const { ListNames(list, skeleton_data.get(), &SkSkeletonData::slots); }

void CSkeletonSprite::ListSlotData(int32_t list) const {
    CDS_List* l = DsList_Lookup(list);
    if (!l || !skeleton_data) return;
    for (const auto& s : skeleton_data->slots) {
        const DsMapEntryInit entries[] = {
            {"name", 0, s->name.c_str()},
            {"bone", 0, s->bone->name.c_str()},
            {"attachment", 0, s->hasAttachment ? s->attachmentName.c_str() : "(none)"},
        };
        DsList_AddMap(list, DsMap_CreateWithEntries(3, entries));
    }
}
