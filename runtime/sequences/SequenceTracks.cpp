// Tracks, the track registry and sequences; parameter-track sampling.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "runtime/core/Console.h"
#include "runtime/values/GC.h"
#include "runtime/values/Struct.h"
#include "runtime/sequences/AnimCurve.h"
#include "runtime/sequences/SequenceLoad.h"
#include "runtime/sequences/SequenceObjects.h"
#include "runtime/sequences/SequenceScript.h"

namespace {

int32_t g_NextTrackId = 0;
IntHashMap<CSequenceTrack*>* g_TrackRegistry = nullptr;

IntHashMap<CSequenceTrack*>& Registry() {
    if (!g_TrackRegistry) g_TrackRegistry = new IntHashMap<CSequenceTrack*>(128);
    return *g_TrackRegistry;
}

}  // namespace

bool TrackType_IsValid(int32_t t) { return (t >= 1 && t <= 11) || t == 13 || t == 14 || t == 17; }

int32_t TrackType_KeyType(int32_t t) {
    switch (t) {
    case TRACK_GRAPHIC: return KEY_GRAPHIC;
    case TRACK_AUDIO: return KEY_AUDIO;
    case TRACK_REAL: return KEY_REAL;
    case TRACK_COLOUR: return KEY_COLOUR;
    case TRACK_BOOL: return KEY_BOOL;
    case TRACK_STRING: return KEY_STRING;
    case TRACK_SEQUENCE: return KEY_SEQUENCE;
    case TRACK_SPRITE_FRAMES: return KEY_SPRITE_FRAMES;
    case TRACK_INSTANCE: return KEY_INSTANCE;
    case TRACK_TEXT: return KEY_TEXT;
    default: return 0;
    }
}

CSequenceTrack::CSequenceTrack(int32_t t) : CSequenceBaseClass(OBJECT_KIND_SEQUENCE_TRACK), id(g_NextTrackId++), type(t) {
    Registry().Insert(id, this);
    if (int32_t k = TrackType_KeyType(t)) {
        keyframeStore = new CKeyframeStore((KeyType)k);
        GC_WriteBarrier(this, keyframeStore);
    }
    SequenceScript_InitTrack(this);
}

CSequenceTrack::~CSequenceTrack() {
    std::free(ownedCurves);
    if (tags) {
        tags->ForEach([](int32_t, TrackTag* tag) { delete tag; });
        delete tags;
    }
    if (g_TrackRegistry) {
        int32_t i = g_TrackRegistry->Find(id);
        if (i >= 0 && g_TrackRegistry->slots[i].value == this) g_TrackRegistry->Remove(id);
    }
    for (int32_t r = 0; r < rowCount; ++r) std::free(rows[r].samples);
    std::free(rows);
    Sequence_FreeText(name);
}

CSequenceTrack* Track_Create(int32_t type) { return TrackType_IsValid(type) ? new CSequenceTrack(type) : nullptr; }

bool CSequenceTrack::Mark(uint32_t* bitmap, int bits) {
    if (!QVObjectBase::Mark(bitmap, bits)) return false;
    for (int32_t i = 0; i < ownedCurveCount; ++i)
        if (ownedCurves[i]) GC_MarkObject(ownedCurves[i], false);
    if (parent) GC_MarkObject(parent, false);
    for (CSequenceTrack* c = firstChild; c; c = c->next) GC_MarkObject(c, false);
    for (CSequenceTrack* s = next; s; s = s->next) GC_MarkObject(s, false);
    CSequenceTrack* linked = Track_GetLinkedTrack(this);
    CKeyframeStore* store = linked ? Track_GetKeyframeStore(linked) : keyframeStore;
    if (store) GC_MarkObject(store, false);
    if (keyframeStore && keyframeStore != store) GC_MarkObject(keyframeStore, false);
    if (linked) GC_MarkObject(linked, false);
    if (type == TRACK_CLIPMASK && !linked) {
        if (mask) GC_MarkObject(mask, false);
        if (subject) GC_MarkObject(subject, false);
    }
    return true;
}

void CSequenceTrack::Detach() {
    for (int32_t i = 0; i < ownedCurveCount; ++i)
        if (ownedCurves[i] && AnimCurve_Contains(ownedCurves[i])) AnimCurve_Destroy(ownedCurves[i]);
    if (g_TrackRegistry) g_TrackRegistry->Remove(id);
    QVObjectBase::Detach();
}

void CSequenceTrack::SetTag(TrackTag* tag) {
    if (!tags) tags = new IntHashMap<TrackTag*>(8);
    if (TrackTag** old = tags->Lookup(tag->kind)) delete *old;
    tags->Insert(tag->kind, tag);
}

void CSequenceTrack::RemoveTag(int32_t kind) {
    if (!tags) return;
    if (TrackTag** old = tags->Lookup(kind)) delete *old;
    tags->Remove(kind);
}

void CSequenceTrack::AddChildFront(CSequenceTrack* child) {
    child->parent = this;
    if (!lastChild) {
        firstChild = lastChild = child;
        child->next = nullptr;
    } else {
        child->next = firstChild;
        firstChild->prev = child;
        firstChild = child;
    }
    child->prev = nullptr;
    GC_WriteBarrier(this, child);
}

void CSequenceTrack::AddOwnedCurve(CAnimCurve* curve) {
    if (ownedCurveCount == ownedCurveCapacity) {
        ownedCurveCapacity = ownedCurveCapacity ? ownedCurveCapacity * 2 : 1;
        ownedCurves = (CAnimCurve**)std::realloc(ownedCurves, sizeof(CAnimCurve*) * (size_t)ownedCurveCapacity);
    }
    ownedCurves[ownedCurveCount++] = curve;
    GC_WriteBarrier(this, curve);
}

void CSequenceTrack::SetName(const char* text) {
    char* copy = Sequence_CopyText(text);
    Sequence_FreeText(name);
    name = copy;
}

CSequenceTrack* Track_FindById(int32_t id) {
    CSequenceTrack** t = Registry().Lookup(id);
    return t ? *t : nullptr;
}

void TrackRegistry_Reset() {
    delete g_TrackRegistry;
    g_TrackRegistry = nullptr;
}

CSequenceTrack* Track_GetLinkedTrack(CSequenceTrack* track) {
    if (!track || !track->tags) return nullptr;
    TrackTag** tag = track->tags->Lookup(TAG_LINK);
    if (!tag) return nullptr;
    if ((*tag)->linked) return (*tag)->linked;
    CSequenceTrack* found = Track_FindById((*tag)->linkedId);
    if (found) (*tag)->linked = found;
    return found;
}

CKeyframeStore* Track_GetKeyframeStore(CSequenceTrack* track) {
    // A chain that loops back on itself ends at the first repeated track.
    for (int guard = 0; guard < 1024; ++guard) {
        CSequenceTrack* l = Track_GetLinkedTrack(track);
        if (!l || l == track) break;
        track = l;
    }
    return track ? track->keyframeStore : nullptr;
}

CKeyframeStore* Track_GetEffectiveStore(CSequenceTrack* track) {
    CSequenceTrack* l = Track_GetLinkedTrack(track);
    return l ? Track_GetKeyframeStore(l) : (track ? track->keyframeStore : nullptr);
}

CSequenceTrack* Sequence_FramesTrack(const CSequence* sequence) {
    CSequenceTrack* t = sequence ? sequence->firstTrack : nullptr;
    return t && t->type == TRACK_SPRITE_FRAMES && t->keyframeStore ? t : nullptr;
}

int32_t Track_GetKeyframeCount(CSequenceTrack* track) {
    CKeyframeStore* s = Track_GetEffectiveStore(track);
    return s ? s->count : 0;
}

CAnimCurve* Track_FindOwnedCurve(CSequenceTrack* track, int32_t curveIndex) {
    for (int32_t i = 0; track && i < track->ownedCurveCount; ++i)
        if (track->ownedCurves[i] && track->ownedCurves[i]->index == curveIndex) return track->ownedCurves[i];
    return nullptr;
}

int32_t Track_SubTypeForName(const char* name) {
    if (!name) return 0;
    static const struct {
        const char* name;
        int32_t code;
    } kNames[] = {{"gain", 5},
                  {"pitch", 6},
                  {"falloff", 7},
                  {"rotation", 8},
                  {"image_angle", 8},
                  {"blend_add", 9},
                  {"blend_multiply", 10},
                  {"image_blend", 10},
                  {"mask", 12},
                  {"subject", 13},
                  {"position", 14},
                  {"scale", 15},
                  {"origin", 16},
                  {"image_speed", 17},
                  {"image_index", 18},
                  {"frameSize", 20},
                  {"frame_size", 20},
                  {"characterSpacing", 21},
                  {"character_spacing", 21},
                  {"lineSpacing", 22},
                  {"line_spacing", 22},
                  {"paragraphSpacing", 23},
                  {"paragraph_spacing", 23}};
    for (const auto& n : kNames)
        if (strcasecmp(n.name, name) == 0) return n.code;
    return 0;
}

void Track_SetSubTypeFromName(CSequenceTrack* track) { track->subType = Track_SubTypeForName(track->name); }

// ---- Parameter tracks ----------------------------------------------------------------

namespace {

void AddSample(SampleRow& r, float x, float y) {
    if (r.count == r.capacity) {
        r.capacity = r.capacity ? r.capacity * 2 : 1;
        r.samples = (float*)std::realloc(r.samples, sizeof(float) * 2 * (size_t)r.capacity);
    }
    r.samples[2 * r.count] = x;
    r.samples[2 * r.count + 1] = y;
    ++r.count;
}

bool HasCurve(const CTrackKeyBase* k) { return k->curveIndex != -1 || k->embeddedCurve; }

}  // namespace

void CSequenceTrack::BuildRow(int32_t row, float seqLength) {
    if (row >= rowCount) {
        rows = (SampleRow*)std::realloc(rows, sizeof(SampleRow) * (size_t)(row + 1));
        for (int32_t i = rowCount; i <= row; ++i) rows[i] = SampleRow();
        rowCount = row + 1;
    }
    SampleRow& r = rows[row];
    r.count = 0;
    CKeyframeStore* chain = Track_GetKeyframeStore(this);
    CKeyframeStore* own = keyframeStore;
    if (!chain || !own) return;
    // The keys are read from the own store, counted by the chain's; never
    // past the end of the own store.
    const int32_t n = chain->count < own->count ? chain->count : own->count;
    const bool colour = type == TRACK_COLOUR;
    for (int32_t i = 0; i < n; ++i) {
        const CKeyframe* k = own->keyframes[i];
        const CKeyframe* nextKey = i + 1 < n ? own->keyframes[i + 1] : nullptr;
        CTrackKeyBase* v = k->Channel(row);
        if (!v) {
            v = k->FirstChannel();
            if (v && !HasCurve(v)) v = nullptr;
        }
        if (!v) continue;
        if (!HasCurve(v)) {
            float val = v->value;
            if (colour) val = row > 3 ? 0.0f : (float)((v->color >> (row == 0 ? 24 : 8 * (row - 1))) & 0xFF) / 255.0f;
            AddSample(r, k->frame, val);
            const float endShift = colour ? 1.0f : 0.0f;
            if (!k->stretch) {
                if (k->length > 1.0f) AddSample(r, k->frame + k->length - endShift, val);
            } else if (!nextKey) {
                if (seqLength + 1 - k->frame > 1.0f) AddSample(r, seqLength + 1, val);
            } else if (nextKey->frame > k->frame + 1.0f) {
                AddSample(r, nextKey->frame - endShift, val);
            }
            continue;
        }
        float span = std::trunc(k->length);
        if (k->stretch) {
            if (!nextKey) {
                if (seqLength + 1 <= 0) continue;
                span = std::trunc(seqLength + 1 - k->frame);
            } else if (nextKey->frame > k->frame) {
                span = std::trunc(nextKey->frame - k->frame);
            }
        }
        CAnimCurve* curve = v->hasEmbeddedCurve ? v->embeddedCurve : AnimCurve_GetByIndex(v->curveIndex);
        if (!curve) {
            DebugConsole.Output("Could not find anim curve.\n");
            continue;
        }
        if (curve->channelCount <= 0) continue;
        CAnimCurveChannel* ch = curve->channels[row < curve->channelCount ? row : curve->channelCount - 1];
        if (!ch) continue;
        if (ch->NeedsRebuild()) {
            ch->RebuildSamples();
            ch->TakeChangeStamp();
        }
        const float scaleY = colour ? 1.0f / 255.0f : 1.0f;
        for (int32_t s = 0; s < ch->sampleCount; ++s)
            AddSample(r, span * ch->samples[2 * s] + k->frame, scaleY * ch->samples[2 * s + 1]);
    }
}

bool CSequenceTrack::ValueAt(int32_t row, float position, float seqLength, float* out) {
    if (!out || row < 0) return false;
    bool rebuild = row >= rowCount || rows[row].count <= 0;
    if (!rebuild && refreshStamp < g_changeStamp) {
        rebuild = keyframeStore && keyframeStore->HasChangedSince(changeStamp);
        refreshStamp = g_changeStamp;
    }
    if (rebuild) {
        const int32_t m = rowCount > row + 1 ? rowCount : row + 1;
        const int32_t oldCount = rowCount;
        for (int32_t i = 0; i < m; ++i)
            if (i >= oldCount || rows[i].count != -1) BuildRow(i, seqLength);
        if (keyframeStore && keyframeStore->changeStamp > changeStamp) changeStamp = keyframeStore->changeStamp;
    }
    const SampleRow& r = rows[row];
    const int32_t n = r.count;
    if (n <= 0) return false;
    const float* s = r.samples;
    if (position < s[0]) {
        *out = s[1];
        return true;
    }
    if (position > s[2 * (n - 1)]) {
        *out = s[2 * (n - 1) + 1];
        return true;
    }
    int32_t lo = 0, hi = n;
    int32_t mid = n / 2;
    while (mid != 0 && mid != lo) {
        if (s[2 * mid] <= position) lo = mid;
        else hi = mid;
        mid = (lo + hi) / 2;
    }
    if (interpolation != 0 && mid != n - 1) {
        const float ax = s[2 * mid], ay = s[2 * mid + 1], bx = s[2 * mid + 2], by = s[2 * mid + 3];
        const float d = bx - ax;
        const float t = d > 0 ? (position - ax) / d : 0.0f;
        *out = (1 - t) * ay + t * by;
    } else {
        *out = s[2 * mid + 1];
    }
    return true;
}

bool CSequenceTrack::GetRealValue(int32_t row, float position, float seqLength, float* out) {
    if (HasTag(TAG_DISABLE) || !keyframeStore || keyframeStore->count == 0) return false;
    return ValueAt(row, position, seqLength, out);
}

bool CSequenceTrack::GetColourValue(float position, float seqLength, uint32_t* out) {
    if (HasTag(TAG_DISABLE) || !keyframeStore || keyframeStore->count == 0) return false;
    float c[4] = {1, 1, 1, 1};
    for (int32_t i = 0; i < 4; ++i)
        if (!ValueAt(i, position, seqLength, &c[i])) return false;
    uint32_t b[4];
    for (int32_t i = 0; i < 4; ++i) {
        // Out of range (also negative) saturates to 255; NaN counts as 0.
        const float p = c[i] * 255.0f;
        const int64_t v = std::isnan(p) ? 0 : (p >= 4294967296.0f || p <= -4294967296.0f ? -1 : (int64_t)p);
        b[i] = (uint32_t)v < 255u ? (uint32_t)v : 255u;
    }
    *out = (b[0] << 24) | (b[3] << 16) | (b[2] << 8) | b[1];
    return true;
}

// ---- Sequences --------------------------------------------------------------------------

CSequence::CSequence()
    : CSequenceBaseClass(OBJECT_KIND_SEQUENCE),
      messageEventKeyframes(new CKeyframeStore(KEY_MESSAGE)),
      momentKeyframes(new CKeyframeStore(KEY_MOMENT)) {
    GC_WriteBarrier(this, messageEventKeyframes);
    GC_WriteBarrier(this, momentKeyframes);
    SequenceScript_InitSequence(this);
    for (const char* event : kSequenceEventNames) ObjectBase_SetMemberReal(this, event, -1.0);
}

// A sequence freed while waiting to be bound (a sprite's, gone in a full
// collection) leaves the list: its address may be reused.
CSequence::~CSequence() {
    Sequence_ForgetUnbound(this);
    Sequence_FreeText(name);
}

bool CSequence::Mark(uint32_t* bitmap, int bits) {
    if (!QVObjectBase::Mark(bitmap, bits)) return false;
    if (messageEventKeyframes) GC_MarkObject(messageEventKeyframes, false);
    if (momentKeyframes) GC_MarkObject(momentKeyframes, false);
    for (CSequenceTrack* t = firstTrack; t; t = t->next) GC_MarkObject(t, false);
    return true;
}

void CSequence::AddTrackFront(CSequenceTrack* t) {
    if (!lastTrack) {
        firstTrack = lastTrack = t;
        t->next = nullptr;
    } else {
        t->next = firstTrack;
        firstTrack->prev = t;
        firstTrack = t;
    }
    t->prev = nullptr;
    GC_WriteBarrier(this, t);
}

void CSequence::SetName(const char* text) {
    char* copy = Sequence_CopyText(text);
    Sequence_FreeText(name);
    name = copy;
}
