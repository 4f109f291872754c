// Chunk writer of the asset tags (TAGS), for fixtures and the data-file
// tool: returns a RawChunk to put in DataFile::raw.
//
// The chunk is {version 1, tag count, tag texts, asset count, asset record
// offsets}; an asset record is {type << 24 | index, tag count, tag texts}.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/datawriter/DataWriter.h"

namespace DataWriter {

struct TaggedAsset {
    int32_t type = 0;   // asset kind (0 object, 1 sprite, ...)
    int32_t index = 0;  // 0 .. 0xFFFFFF
    std::vector<std::string> tags;
};

struct TagTable {
    uint32_t version = 1;
    std::vector<std::string> tags;  // every tag the file knows
    std::vector<TaggedAsset> assets;
};

RawChunk TagsChunk(const TagTable& table);

}  // namespace DataWriter
