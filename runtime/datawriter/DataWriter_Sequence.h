// Chunk writers of sequences (SEQN) and animation curves (ACRV), for
// fixtures and the data-file tool: each returns a RawChunk for DataFile::raw.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/datawriter/DataWriter.h"

namespace DataWriter {

struct CurvePointRecord {
    float posx = 0, value = 0, bezierX0 = 0, bezierY0 = 0, bezierX1 = 0, bezierY1 = 0;
};
struct CurveChannelRecord {
    std::optional<std::string> name = {};
    int32_t type = 0;
    int32_t iterations = 16;
    std::vector<CurvePointRecord> points = {};
};
struct CurveRecord {
    std::optional<std::string> name = {};
    std::vector<CurveChannelRecord> channels = {};
};

// One channel record of a keyframe; the fields used follow the track type.
struct KeyRecord {
    int32_t channel = 0;
    int32_t a = -1, b = -1, c = 0;  // audio: sound, emitter, mode; graphic/instance/sequence/frames/bool: a
    float value = 0;                // real
    uint32_t colour = 0xFFFFFFFF;   // colour
    int32_t hasEmbeddedCurve = 0, curveIndex = -1;
    std::optional<CurveRecord> embedded = {};
    std::optional<std::string> text = {};  // string value, text key, moment function
    std::vector<std::optional<std::string>> events = {};  // message key
    int32_t wrap = 0;
    int32_t alignment = 0;
    int32_t fontIndex = -1;
};
struct KeyframeRecord {
    float frame = 0, length = 0;
    bool stretch = false, disabled = false;
    std::vector<KeyRecord> keys = {};
};
struct TrackRecord {
    std::string typeName;  // as stored, e.g. "GMRealTrack"
    int32_t type = 0;      // the type code the name stands for (decides the keyframe block)
    std::optional<std::string> name = {};
    int32_t subType = 0, traits = 0;
    bool fallbackOnly = false;
    std::vector<std::pair<int32_t, int32_t>> tags = {};  // kind, link id (kind 0 only)
    std::vector<std::optional<CurveRecord>> resources = {};  // a curve: "VZAnimCurve"; none: another resource
    std::vector<TrackRecord> children = {};
    int32_t interpolation = 0;
    std::vector<KeyframeRecord> keyframes = {};
};
struct EventFunction {
    int32_t id;
    std::string name;
};
struct SequenceRecord {
    bool present = true;
    std::optional<std::string> name = {};
    int32_t loopmode = 0;
    float playbackSpeed = 30;
    int32_t playbackSpeedType = 0;
    float length = 0;
    int32_t xorigin = 0, yorigin = 0;
    float volume = 1;
    std::vector<KeyframeRecord> messages, moments;
    std::vector<TrackRecord> tracks;
    std::vector<EventFunction> functions;
};

RawChunk SequenceChunk(const std::vector<SequenceRecord>& sequences);
// One sequence record at the builder's position (a chunk's, or a sprite's
// own sequence).
void SequenceBody(ChunkBuilder& b, const SequenceRecord& s);
RawChunk AnimCurveChunk(const std::vector<CurveRecord>& curves);

}  // namespace DataWriter
