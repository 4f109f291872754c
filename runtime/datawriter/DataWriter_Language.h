// Chunk writer of the language tables (LANG), for fixtures and the
// data-file tool: returns a RawChunk to put in DataFile::raw.
//
// The chunk is {a word the reader passes over, language count, entry count,
// the entry identifiers, then per language its name, its region and one
// string per entry}; a string left out is written as offset 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/datawriter/DataWriter.h"

namespace DataWriter {

struct LanguageEntry {
    std::string name;
    std::string region;
    std::vector<std::optional<std::string>> strings;  // one per identifier; none: offset 0
};

struct LanguageTable {
    uint32_t firstWord = 0;
    std::vector<std::string> identifiers;
    std::vector<LanguageEntry> languages;
};

RawChunk LanguageChunk(const LanguageTable& table);

}  // namespace DataWriter
