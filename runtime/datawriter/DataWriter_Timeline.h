// Chunk writer of the timeline table (TMLN), for fixtures and the data-file
// tool: returns a RawChunk to put in DataFile::raw.
//
// The chunk is {count, record offsets} (0: an empty slot). A record is
// {name, moment count, then per moment its step and the offset of its event
// record}. An event record has the form of an object event's action list,
// {action count, action offsets}; the action's word at +32 is the code index
// of the compiled function the moment runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/datawriter/DataWriter.h"

namespace DataWriter {

struct TimelineMoment {
    int32_t step = 0;
    int32_t codeIndex = -1;  // -1: an event record without an action
};

struct TimelineRecord {
    bool present = true;
    std::optional<std::string> name;  // none: name offset 0
    std::vector<TimelineMoment> moments;
    std::optional<int32_t> momentCountWord;  // raw word for the moment count (corrupt records)
};

inline TimelineRecord MakeTimelineRecord(std::optional<std::string> name, std::vector<TimelineMoment> moments) {
    TimelineRecord r;
    r.name = std::move(name);
    r.moments = std::move(moments);
    return r;
}
inline TimelineRecord EmptyTimelineSlot() {
    TimelineRecord r;
    r.present = false;
    return r;
}

RawChunk TimelineChunk(const std::vector<TimelineRecord>& timelines);

}  // namespace DataWriter
