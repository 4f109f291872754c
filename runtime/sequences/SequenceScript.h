// Registration of the script members of sequence objects (their class
// names, shared prototypes and accessors). Run by the constructors.
#pragma once

#include <cstdint>

class CSequence;
class CSequenceTrack;
class CKeyframe;
class CKeyframeStore;
class CTrackKeyBase;
class CAnimCurve;
class CAnimCurveChannel;
class CCurvePoint;
class QVObjectBase;

void SequenceScript_InitSequence(CSequence* s);
void SequenceScript_InitTrack(CSequenceTrack* t);
void SequenceScript_InitKeyframe(CKeyframe* k);
void SequenceScript_InitStore(CKeyframeStore* s);
void SequenceScript_InitKey(CTrackKeyBase* k);
void SequenceScript_InitCurve(CAnimCurve* c);
void SequenceScript_InitChannel(CAnimCurveChannel* c);
void SequenceScript_InitPoint(CCurvePoint* p);
// sprite_get_info's members of a sprite's own sequence: its "frame_speed"
// and "frame_type", "messages" (one
// {"frame", "message"} per text of each message key, in key order) when it
// has message keys, and "frame_info" (one {"frame", "duration",
// "image_index"} per key of its frames track) when it has a frames track.
void SequenceScript_AddSpriteInfo(const CSequence* s, QVObjectBase* info);
// The playing speed and speed type of a sprite's sequence, read or stored.
void SequenceScript_SpriteSpeed(const CSequence* s, float* speed, int32_t* type);
void SequenceScript_SetSpriteSpeed(CSequence* s, float speed, int32_t type);
// Forgets the shared prototypes (the collector has freed them).
void SequenceScript_ResetPrototypes();
