// Chunk writer of the path table (PATH), for fixtures and the data-file
// tool: returns a RawChunk to put in DataFile::raw (leave DataFile::paths
// empty then, or the file holds two PATH chunks).
//
// A record is {name, kind (0 straight, 1 smooth), closed, precision, point
// count, then x, y and speed of each control point as floats}.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/datawriter/DataWriter.h"

namespace DataWriter {

struct PathPointRecord {
    float x = 0, y = 0, speed = 100;
};

struct PathRecord {
    bool present = true;  // false: an empty slot (record offset 0)
    std::string name;
    int32_t kind = 0;
    bool closed = false;
    int32_t precision = 4;
    std::vector<PathPointRecord> points;
    std::optional<int32_t> pointCountWord;  // raw word for the point count (corrupt records)
};

inline PathRecord MakePathRecord(std::string name, int32_t kind, bool closed, int32_t precision,
                                 std::vector<PathPointRecord> points) {
    PathRecord r;
    r.name = std::move(name);
    r.kind = kind;
    r.closed = closed;
    r.precision = precision;
    r.points = std::move(points);
    return r;
}
inline PathRecord EmptyPathSlot() {
    PathRecord r;
    r.present = false;
    return r;
}

RawChunk PathChunk(const std::vector<PathRecord>& paths);

}  // namespace DataWriter
