// The language tables of the LANG chunk: entry identifiers and, per
// language, one string for each entry. The texts stay in the data file.
#pragma once

#include <cstdint>
#include <vector>

struct GameImage;

struct LanguageRecord {
    const char* name = nullptr;
    const char* region = nullptr;
    std::vector<const char*> strings;  // one per entry; null for an offset of 0
};

struct LanguageTables {
    int32_t languageCount = 0, entryCount = 0;
    std::vector<const char*> identifiers;
    std::vector<LanguageRecord> languages;
    int32_t current = -1;
};
extern LanguageTables g_Languages;

// Reads a LANG payload; false (with the load error) when an offset leaves the file.
bool Language_LoadChunk(GameImage& image, uint32_t payload, uint32_t size);
void Language_Reset();
// Registers the LANG reader with the chunk walk.
void Language_Install();
