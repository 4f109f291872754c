#include "runtime/datafile/AssetTables.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/values/SharedString.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/GameDataFormat.h"
#include "runtime/datafile/GameImage.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/core/RobinHoodMap.h"
#include "runtime/core/StringHash.h"

constinit SpriteSlots g_SpriteSlots = {nullptr, 0};

namespace {

// The sprite name map is keyed by the name's hash itself: equal hashes are
// taken as equal names.
struct HashIdentity {
    uint32_t operator()(uint32_t h) const { return h; }
};
using HashIndexMap = RobinHoodMap<uint32_t, int32_t, HashIdentity>;

uint32_t NameHash(const char* name) { return String_Hash(name) & 0x7FFFFFFFu; }

template <typename E>
struct Table {
    std::vector<E*> elements;
    std::vector<char*> names;
    E* (*read)(const GameImage&, uint32_t, int32_t) = nullptr;
    void (*destroy)(E*) = nullptr;
    const char* newPrefix;
    std::unique_ptr<HashIndexMap> nameMap;  // sprites only
    // Told where the elements are and how many after every change of their
    // storage (sprites only: the inline lookup reads them there).
    void (*kept)(E* const* data, size_t count) = nullptr;

    explicit Table(const char* prefix, bool withMap, void (*keep)(E* const*, size_t) = nullptr)
        : newPrefix(prefix), kept(keep) {
        if (withMap) nameMap = std::make_unique<HashIndexMap>(128);
    }

    void Keep() {
        if (kept) kept(elements.data(), elements.size());
    }

    bool Valid(int32_t i) const { return i >= 0 && (size_t)i < elements.size() && elements[(size_t)i]; }

    void Free(size_t i) {
        if (elements[i] && destroy) destroy(elements[i]);
        elements[i] = nullptr;
        if (nameMap && names[i]) nameMap->Remove(NameHash(names[i]));
        MemoryManager_Free(names[i]);
        names[i] = nullptr;
    }

    void Reset() {
        for (size_t i = 0; i < elements.size(); ++i) Free(i);
        elements.clear();
        Keep();
        names.clear();
        if (nameMap) nameMap->Clear();
    }

    void Put(size_t i, E* element, const char* name) {
        if (i >= elements.size()) {
            elements.resize(i + 1, nullptr);
            Keep();
            names.resize(i + 1, nullptr);
        }
        Free(i);
        elements[i] = element;
        names[i] = String_Duplicate(name ? name : "");
        if (nameMap && element) nameMap->Insert(NameHash(names[i]), (int32_t)i);
    }

    int32_t Append(E* element) {
        size_t i = elements.size();
        char name[48];
        std::snprintf(name, sizeof name, "%s%d", newPrefix, (int)i);
        Put(i, element, name);
        return (int32_t)i;
    }

    void GiveBackLast() {
        if (elements.empty()) return;
        Free(elements.size() - 1);
        elements.pop_back();
        Keep();
        names.pop_back();
    }

    const char* Name(int32_t i) const { return Valid(i) ? names[(size_t)i] : "<undefined>"; }

    int32_t Find(const char* name) const {
        if (!name) return -1;
        if (nameMap) {
            const int32_t* hit = const_cast<HashIndexMap&>(*nameMap).Lookup(NameHash(name));
            return (hit && Valid(*hit)) ? *hit : -1;
        }
        for (size_t i = 0; i < elements.size(); ++i)
            if (elements[i] && std::strcmp(names[i], name) == 0) return (int32_t)i;
        return -1;
    }

    int32_t CountUsed() const {
        int32_t n = 0;
        for (E* e : elements) n += e ? 1 : 0;
        return n;
    }

    bool Delete(int32_t i) {
        if (!Valid(i)) return false;
        Free((size_t)i);
        return true;
    }

    bool LoadChunk(const GameImage& image, uint32_t payload, uint32_t size, const char* what) {
        uint32_t count = 0, first = 0;
        if (!image.List(payload, &count, &first) || (uint64_t)count * 4 + 4 > size)
            return GameData_Fail("Error attempting to load wad file: the %s list runs past its chunk\n", what);
        Reset();
        elements.resize(count, nullptr);
        Keep();
        names.resize(count, nullptr);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t record = 0;
            const char* name = nullptr;
            image.U32(first + (uint64_t)i * 4, &record);
            if (record == 0) continue;
            if (!image.TextField(record, &name))
                return GameData_Fail("Error attempting to load wad file: %s %u lies outside the file\n", what, i);
            E* element = read(image, record, (int32_t)i);
            if (!element) return false;
            Put(i, element, name);
        }
        return true;
    }
};

void KeepSpriteSlots(CSprite* const* data, size_t count) { g_SpriteSlots = {data, (uint32_t)count}; }
Table<CSprite> g_Sprites("__newsprite", true, KeepSpriteSlots);
Table<CPath> g_Paths("__newpath", false);
Table<CFontVZ> g_Fonts("__newfont", false);

bool SpriteChunk(GameImage& image, uint32_t payload, uint32_t size) {
    return g_Sprites.LoadChunk(image, payload, size, "sprite");
}
bool PathChunk(GameImage& image, uint32_t payload, uint32_t size) {
    return g_Paths.LoadChunk(image, payload, size, "path");
}
bool FontChunk(GameImage& image, uint32_t payload, uint32_t size) {
    return g_Fonts.LoadChunk(image, payload, size, "font");
}

template <typename E, typename R, typename D>
void Install(Table<E>& table, R reader, D destroyer, uint32_t tag, ChunkReader chunk) {
    table.read = reader;
    table.destroy = destroyer;
    GameData_UnregisterChunkReader(tag);
    if (reader) GameData_RegisterChunkReader(tag, chunk);
}

}  // namespace

void Sprite_SetRecordReader(SpriteRecordReader reader, SpriteDestroyer destroyer) {
    Install(g_Sprites, reader, destroyer, GameFormat::SPRT, SpriteChunk);
}
void Path_SetRecordReader(PathRecordReader reader, PathDestroyer destroyer) {
    Install(g_Paths, reader, destroyer, GameFormat::PATH, PathChunk);
}
void Font_SetRecordReader(FontRecordReader reader, FontDestroyer destroyer) {
    Install(g_Fonts, reader, destroyer, GameFormat::FONT, FontChunk);
}

void Sprite_Reset() { g_Sprites.Reset(); }
bool SpriteTable_Exists(int32_t i) { return g_Sprites.Valid(i); }
const char* Sprite_GetName(int32_t i) { return g_Sprites.Name(i); }
int32_t Sprite_FindByName(const char* name) { return g_Sprites.Find(name); }
int32_t Sprite_Count() { return (int32_t)g_Sprites.elements.size(); }
int32_t Sprite_CountUsed() { return g_Sprites.CountUsed(); }
int32_t Sprite_Append(CSprite* sprite) { return g_Sprites.Append(sprite); }
void Sprite_GiveBackLast() { g_Sprites.GiveBackLast(); }
bool Sprite_Delete(int32_t i) { return g_Sprites.Delete(i); }

void Path_Reset() { g_Paths.Reset(); }
CPath* Path_GetByIndex(int32_t i) { return g_Paths.Valid(i) ? g_Paths.elements[(size_t)i] : nullptr; }
bool PathTable_Exists(int32_t i) { return g_Paths.Valid(i); }
const char* Path_GetName(int32_t i) { return g_Paths.Name(i); }
int32_t Path_FindByName(const char* name) { return g_Paths.Find(name); }
int32_t Path_Count() { return (int32_t)g_Paths.elements.size(); }
int32_t Path_CountUsed() { return g_Paths.CountUsed(); }
int32_t Path_Append(CPath* path) { return g_Paths.Append(path); }
bool Path_FillEmpty(int32_t i, CPath* path) {
    if (i < 0 || (size_t)i >= g_Paths.elements.size() || g_Paths.elements[(size_t)i]) return false;
    char name[48];
    std::snprintf(name, sizeof name, "__newpath%d", (int)i);
    g_Paths.Put((size_t)i, path, name);
    return true;
}
bool Path_Delete(int32_t i) { return g_Paths.Delete(i); }

void Font_Reset() { g_Fonts.Reset(); }
CFontVZ* Font_GetByIndex(int32_t i) { return g_Fonts.Valid(i) ? g_Fonts.elements[(size_t)i] : nullptr; }
bool Font_Exists(int32_t i) { return g_Fonts.Valid(i); }
const char* Font_GetName(int32_t i) { return g_Fonts.Name(i); }
int32_t Font_FindByName(const char* name) { return g_Fonts.Find(name); }
int32_t Font_Count() { return (int32_t)g_Fonts.elements.size(); }
int32_t Font_CountUsed() { return g_Fonts.CountUsed(); }
int32_t Font_Append(CFontVZ* font) { return g_Fonts.Append(font); }
void Font_GiveBackLast() { g_Fonts.GiveBackLast(); }
bool Font_Delete(int32_t i) { return g_Fonts.Delete(i); }
