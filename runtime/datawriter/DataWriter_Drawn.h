// Chunk writer of the sprites each object's code may draw (DRWN), for
// fixtures and the data-file tool: returns a RawChunk to put in
// DataFile::raw. runtime/datafile/DrawnSprites.h gives its layout.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/datawriter/DataWriter.h"

namespace DataWriter {

struct DrawnSprites {
    int32_t object = 0;
    int32_t direct = 0;            // the first `direct` sprites are its own code's
    std::vector<int32_t> sprites;  // most likely first
    // Frames its code (and that of the objects it names) draws by number:
    // {sprite, frame}, most likely first.
    std::vector<std::pair<int32_t, int32_t>> frames = {};
};

RawChunk DrawnChunk(const std::vector<DrawnSprites>& lists);

}  // namespace DataWriter
