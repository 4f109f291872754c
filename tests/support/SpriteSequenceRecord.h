// A sprite's own sequence as the data writer stores it: a four-frame walk
// cycle whose frames track shows images 0, 1 and 3 (the last key two frames
// long) and whose message keys say "step" and "dust" at frame 1 and "land"
// at frame 3. It loops at 12 frames a second, origin (5, 6).
#pragma once

#include "runtime/datawriter/DataWriter_Sequence.h"

inline DataWriter::SequenceRecord WalkCycleSequence() {
    using namespace DataWriter;
    SequenceRecord s;
    s.name = "spr_walker";
    s.loopmode = 1;
    s.playbackSpeed = 12;
    s.playbackSpeedType = 0;
    s.length = 4;
    s.xorigin = 5, s.yorigin = 6;
    s.messages = {KeyframeRecord{1, 1, false, false, {KeyRecord{.channel = 0, .events = {"step", "dust"}}}},
                  KeyframeRecord{3, 1, false, false, {KeyRecord{.channel = 0, .events = {"land"}}}}};
    TrackRecord frames{.typeName = "GMSpriteFramesTrack", .type = 13, .name = "frames"};
    frames.keyframes = {KeyframeRecord{0, 1, false, false, {KeyRecord{.channel = 0, .a = 0}}},
                        KeyframeRecord{1, 1, false, false, {KeyRecord{.channel = 0, .a = 1}}},
                        KeyframeRecord{2, 2, false, false, {KeyRecord{.channel = 0, .a = 3}}}};
    s.tracks = {frames};
    return s;
}
