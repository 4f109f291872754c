#include "runtime/datafile/Language_Manager.h"

#include "runtime/datafile/GameData.h"
#include "runtime/datafile/GameDataFormat.h"
#include "runtime/datafile/GameImage.h"

LanguageTables g_Languages;

void Language_Reset() { g_Languages = LanguageTables(); }

namespace {

bool TextAt(const GameImage& image, uint64_t field, const char** out) {
    uint32_t offset;
    if (!image.U32(field, &offset)) return false;
    if (offset == 0) {
        *out = nullptr;
        return true;
    }
    return image.Text(offset, out);
}

}  // namespace

bool Language_LoadChunk(GameImage& image, uint32_t payload, uint32_t size) {
    Language_Reset();
    uint32_t languages, entries;
    if (size < 12 || !image.U32(payload + 4, &languages) || !image.U32(payload + 8, &entries))
        return GameData_Fail("The language chunk is too short");
    if ((int32_t)languages <= 0 || (int32_t)entries <= 0) return true;
    // Every table must fit the chunk before anything is kept.
    uint64_t needed = 12 + 4ull * entries + (uint64_t)languages * (8 + 4ull * entries);
    if (needed > size) return GameData_Fail("The language chunk's tables leave the chunk");
    LanguageTables t;
    t.languageCount = (int32_t)languages;
    t.entryCount = (int32_t)entries;
    uint64_t at = payload + 12;
    t.identifiers.resize(entries);
    for (uint32_t e = 0; e < entries; ++e, at += 4)
        if (!TextAt(image, at, &t.identifiers[e])) return GameData_Fail("A language entry name leaves the file");
    t.languages.resize(languages);
    for (LanguageRecord& l : t.languages) {
        if (!TextAt(image, at, &l.name) || !TextAt(image, at + 4, &l.region))
            return GameData_Fail("A language name leaves the file");
        at += 8;
        l.strings.resize(entries);
        for (uint32_t e = 0; e < entries; ++e, at += 4)
            if (!TextAt(image, at, &l.strings[e])) return GameData_Fail("A language string leaves the file");
    }
    t.current = 0;
    g_Languages = std::move(t);
    return true;
}

void Language_Install() { GameData_RegisterChunkReader(ChunkTag("LANG"), Language_LoadChunk); }
