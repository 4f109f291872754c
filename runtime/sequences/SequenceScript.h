// Registration of the script members of sequence objects (their class
// names, shared prototypes and accessors). Run by the constructors.
#pragma once

class CSequence;
class CSequenceTrack;
class CKeyframe;
class CKeyframeStore;
class CTrackKeyBase;
class CAnimCurve;
class CAnimCurveChannel;
class CCurvePoint;

void SequenceScript_InitSequence(CSequence* s);
void SequenceScript_InitTrack(CSequenceTrack* t);
void SequenceScript_InitKeyframe(CKeyframe* k);
void SequenceScript_InitStore(CKeyframeStore* s);
void SequenceScript_InitKey(CTrackKeyBase* k);
void SequenceScript_InitCurve(CAnimCurve* c);
void SequenceScript_InitChannel(CAnimCurveChannel* c);
void SequenceScript_InitPoint(CCurvePoint* p);
// Forgets the shared prototypes (the collector has freed them).
void SequenceScript_ResetPrototypes();
