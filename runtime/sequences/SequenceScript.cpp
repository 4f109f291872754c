// Script members of sequences, tracks, keyframes, stores, key values and
// curves: accessor properties on one shared prototype per class.
//
// Getters receive the element index as their one argument
// (ARRAY_INDEX_WHOLE for the whole member); setters receive the value as
// argument 0 and a pointer to the element index beyond the count. A failed
// check raises a script error and changes nothing. No setter takes a change
// stamp except those of curves, channels and points, whose sample lists
// depend on them.
#include "runtime/sequences/SequenceScript.h"

#include <cmath>
#include <vector>

#include "runtime/core/Console.h"
#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/GC.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Variable.h"
#include "runtime/values/WeakRef.h"
#include "runtime/sequences/AnimCurve.h"
#include "runtime/sequences/NativeMembers.h"
#include "runtime/sequences/SequenceObjects.h"
#include "runtime/sequences/SequenceTable.h"

namespace {

using namespace seq_members;
using Accessor = RValue* (*)(QVObjectBase*, QVObjectBase*, RValue*, int, RValue**);

void SetString(RValue* r, const char* text) { RValue_InitStringCopy(r, text ? text : ""); }
void ObjectArray(RValue* r, const std::vector<QVObjectBase*>& list) {
    RValue_SetNewArray(r, (int32_t)list.size());
    for (size_t i = 0; i < list.size(); ++i) SetObject(Array_GetWritableElement(r, (int32_t)i), list[i]);
}
// Whole: a new array; with an index: that element or the range error.
void ListRead(RValue* r, const std::vector<QVObjectBase*>& list, int32_t index) {
    if (index == ARRAY_INDEX_WHOLE) return ObjectArray(r, list);
    if (index < 0 || index >= (int32_t)list.size()) {
        Error_Raise("trying to access index %d from an array with %d elements", index, (int32_t)list.size());
        return;
    }
    SetObject(r, list[(size_t)index]);
}
// The elements of an array value when they all are objects of a kind. Null
// for a value to ignore; sets *bad to the first failing position.
const RefDynamicArrayOfRValue* ArrayOf(const RValue* v) {
    return RValue_Kind(*v) == VALUE_ARRAY ? v->arr : nullptr;
}
bool CheckKinds(const RefDynamicArrayOfRValue* a, int32_t kind, int32_t* bad) {
    for (int32_t i = 0; i < a->length; ++i)
        if (!ObjectOf(&a->elements[i], kind)) {
            *bad = i;
            return false;
        }
    return true;
}
void PrintOutOfRange(const char* what, const RValue* v) {
    RunnerConsole.Output("Trying to set %s to out-of-bounds value %f\n", what, RValue_ToReal(v));
}

#define SELF(Type, kind)                                                         \
    if (!self || self->objectKind != (kind)) return result;                      \
    Type* o = static_cast<Type*>(self)
#define GETTER(fn) RValue* fn(QVObjectBase* self, QVObjectBase*, RValue* result, int argc, RValue** args)
#define SETTER(fn) RValue* fn(QVObjectBase* self, QVObjectBase*, RValue* result, int argc, RValue** args)
#define VALUE_ARG                                                                \
    if (argc < 1 || !args || !args[0]) return result;                           \
    const RValue* v = args[0]

// ---- Keyframes setter (sequence stores, track and store "keyframes") ----

void SetKeyframes(CKeyframeStore* s, const RValue* v) {
    const RefDynamicArrayOfRValue* a = ArrayOf(v);
    if (!a) return;
    if (a->length > 0 && !a->elements) {
        Error_Raise("Invalid value found in keyframe array passed to keyframes property");
        return;
    }
    int32_t bad;
    if (!CheckKinds(a, OBJECT_KIND_KEYFRAME, &bad)) {
        Error_Raise("Invalid value found in keyframe array passed to keyframes property");
        return;
    }
    std::vector<CKeyframe*> list;
    for (int32_t i = 0; i < a->length; ++i) list.push_back(static_cast<CKeyframe*>(a->elements[i].obj));
    s->SetKeyframes(list.data(), (int32_t)list.size());
}

std::vector<QVObjectBase*> StoreList(const CKeyframeStore* s) {
    std::vector<QVObjectBase*> l;
    for (int32_t i = 0; s && i < s->count; ++i) l.push_back(s->keyframes[i]);
    return l;
}

// ---- Tracks setter ----

template <typename Owner>
void SetTracks(Owner* owner, CSequenceTrack*& first, CSequenceTrack*& last, const RValue* v, int32_t index,
               bool isTrack) {
    if (index != ARRAY_INDEX_WHOLE) {
        Error_Raise("Can't currently set an individual element of the tracks property");
        return;
    }
    const RefDynamicArrayOfRValue* a = ArrayOf(v);
    if (!a) return;
    if (a->length > 0 && !a->elements) {
        Error_Raise("Invalid array passed to tracks property");
        return;
    }
    int32_t bad;
    if (!CheckKinds(a, OBJECT_KIND_SEQUENCE_TRACK, &bad)) {
        Error_Raise("Entry %d in array passed to tracks property is not a track", bad);
        return;
    }
    // A track may stand in one list once, and never among its own
    // ancestors: such an array would make the list loop, so it is refused.
    for (int32_t i = 0; i < a->length; ++i) {
        auto* t = static_cast<CSequenceTrack*>(a->elements[i].obj);
        for (int32_t j = 0; j < i; ++j)
            if (a->elements[j].obj == t) {
                Error_Raise("Entry %d in array passed to tracks property is not a track", i);
                return;
            }
        if (isTrack)
            for (QVObjectBase* p = owner; p; p = static_cast<CSequenceTrack*>(p)->parent)
                if (p == t) {
                    Error_Raise("Entry %d in array passed to tracks property is not a track", i);
                    return;
                }
    }
    first = last = nullptr;
    const int32_t n = a->length;
    for (int32_t k = 0; k < n; ++k) {
        auto* t = static_cast<CSequenceTrack*>(a->elements[isTrack ? n - 1 - k : k].obj);
        if (isTrack) t->parent = reinterpret_cast<CSequenceTrack*>(owner);
        if (!last) {
            first = last = t;
            t->next = nullptr;
        } else {
            t->next = first;
            first->prev = t;
            first = t;
        }
        t->prev = nullptr;
        GC_WriteBarrier(owner, t);
    }
}

std::vector<QVObjectBase*> TrackList(CSequenceTrack* first) {
    std::vector<QVObjectBase*> l;
    for (CSequenceTrack* t = first; t; t = t->next) l.push_back(t);
    return l;
}

// ---- Sequence ----

GETTER(SeqName) {
    SELF(CSequence, OBJECT_KIND_SEQUENCE);
    if (Whole(GetIndex(argc, args))) SetString(result, o->name);
    return result;
}
SETTER(SeqSetName) {
    SELF(CSequence, OBJECT_KIND_SEQUENCE);
    VALUE_ARG;
    if (Whole(SetIndex(args))) o->SetName(Arg_GetString(v, 0));
    return result;
}

template <int32_t CSequence::*F, int32_t Max, const char* What>
SETTER(SeqSetEnum) {
    SELF(CSequence, OBJECT_KIND_SEQUENCE);
    VALUE_ARG;
    if (!Whole(SetIndex(args))) return result;
    const int32_t n = RValue_ToInt32(v);
    if ((uint32_t)n <= (uint32_t)Max) o->*F = n;
    else PrintOutOfRange(What, v);
    return result;
}
template <int32_t CSequence::*F>
GETTER(SeqGetInt) {
    SELF(CSequence, OBJECT_KIND_SEQUENCE);
    if (Whole(GetIndex(argc, args))) *result = RValue_Real(o->*F);
    return result;
}
template <float CSequence::*F>
GETTER(SeqGetFloat) {
    SELF(CSequence, OBJECT_KIND_SEQUENCE);
    if (Whole(GetIndex(argc, args))) *result = RValue_Real(o->*F);
    return result;
}
// Mode 0: no bound; 1: below 0 stores 0; 2: not above 0 stores 0.
template <float CSequence::*F, int Mode>
SETTER(SeqSetFloat) {
    SELF(CSequence, OBJECT_KIND_SEQUENCE);
    VALUE_ARG;
    if (!Whole(SetIndex(args))) return result;
    float f = (float)RValue_ToReal(v);
    if (Mode == 1 && f < 0) f = 0;
    if (Mode == 2 && !(f > 0)) f = 0;
    o->*F = f;
    return result;
}
template <CKeyframeStore* CSequence::*F>
GETTER(SeqGetStore) {
    SELF(CSequence, OBJECT_KIND_SEQUENCE);
    if (!Whole(GetIndex(argc, args))) return result;
    if (!(o->*F)) *result = RValue_Real(-1);
    else ObjectArray(result, StoreList(o->*F));
    return result;
}
template <CKeyframeStore* CSequence::*F>
SETTER(SeqSetStore) {
    SELF(CSequence, OBJECT_KIND_SEQUENCE);
    VALUE_ARG;
    if (SetIndex(args) != ARRAY_INDEX_WHOLE) {
        Error_Raise("Can't currently set an individual element of the keyframes property");
        return result;
    }
    if (!(o->*F)) {
        Error_Raise("Sequence data is corrupted");
        return result;
    }
    SetKeyframes(o->*F, v);
    return result;
}
GETTER(SeqTracks) {
    SELF(CSequence, OBJECT_KIND_SEQUENCE);
    ListRead(result, TrackList(o->firstTrack), GetIndex(argc, args));
    return result;
}
SETTER(SeqSetTracks) {
    SELF(CSequence, OBJECT_KIND_SEQUENCE);
    VALUE_ARG;
    SetTracks(o, o->firstTrack, o->lastTrack, v, SetIndex(args), false);
    return result;
}

constexpr char kLoopMode[] = "loopmode property of sequence";
constexpr char kSpeedType[] = "playbackSpeedType property of sequence";

const NativeProperty kSequenceMembers[] = {
    {"name", (void*)&SeqName, (void*)&SeqSetName},
    {"loopmode", (void*)&SeqGetInt<&CSequence::loopmode>,
     (void*)&SeqSetEnum<&CSequence::loopmode, 2, kLoopMode>},
    {"playbackSpeed", (void*)&SeqGetFloat<&CSequence::playbackSpeed>,
     (void*)&SeqSetFloat<&CSequence::playbackSpeed, 0>},
    {"playbackSpeedType", (void*)&SeqGetInt<&CSequence::playbackSpeedType>,
     (void*)&SeqSetEnum<&CSequence::playbackSpeedType, 1, kSpeedType>},
    {"length", (void*)&SeqGetFloat<&CSequence::length>, (void*)&SeqSetFloat<&CSequence::length, 1>},
    {"xorigin", (void*)&SeqGetFloat<&CSequence::xorigin>, (void*)&SeqSetFloat<&CSequence::xorigin, 0>},
    {"yorigin", (void*)&SeqGetFloat<&CSequence::yorigin>, (void*)&SeqSetFloat<&CSequence::yorigin, 0>},
    {"volume", (void*)&SeqGetFloat<&CSequence::volume>, (void*)&SeqSetFloat<&CSequence::volume, 2>},
    {"messageEventKeyframes", (void*)&SeqGetStore<&CSequence::messageEventKeyframes>,
     (void*)&SeqSetStore<&CSequence::messageEventKeyframes>},
    {"momentKeyframes", (void*)&SeqGetStore<&CSequence::momentKeyframes>,
     (void*)&SeqSetStore<&CSequence::momentKeyframes>},
    {"tracks", (void*)&SeqTracks, (void*)&SeqSetTracks},
};

// ---- Tracks ----

GETTER(TrackType) {
    SELF(CSequenceTrack, OBJECT_KIND_SEQUENCE_TRACK);
    if (Whole(GetIndex(argc, args))) *result = RValue_Real(o->type);
    return result;
}
GETTER(TrackName) {
    SELF(CSequenceTrack, OBJECT_KIND_SEQUENCE_TRACK);
    if (Whole(GetIndex(argc, args))) SetString(result, o->name);
    return result;
}
SETTER(TrackSetName) {
    SELF(CSequenceTrack, OBJECT_KIND_SEQUENCE_TRACK);
    VALUE_ARG;
    if (!Whole(SetIndex(args))) return result;
    o->SetName(Arg_GetString(v, 0));
    Track_SetSubTypeFromName(o);
    return result;
}
GETTER(TrackSubType) {
    SELF(CSequenceTrack, OBJECT_KIND_SEQUENCE_TRACK);
    if (Whole(GetIndex(argc, args))) *result = RValue_Real(o->subType);
    return result;
}
GETTER(TrackTraits) {
    SELF(CSequenceTrack, OBJECT_KIND_SEQUENCE_TRACK);
    if (Whole(GetIndex(argc, args))) *result = RValue_Int32(o->traits);
    return result;
}
SETTER(TrackSetTraits) {
    SELF(CSequenceTrack, OBJECT_KIND_SEQUENCE_TRACK);
    VALUE_ARG;
    if (Whole(SetIndex(args))) o->traits = RValue_ToInt32(v);
    return result;
}
GETTER(TrackTracks) {
    SELF(CSequenceTrack, OBJECT_KIND_SEQUENCE_TRACK);
    ListRead(result, TrackList(o->firstChild), GetIndex(argc, args));
    return result;
}
SETTER(TrackSetTracks) {
    SELF(CSequenceTrack, OBJECT_KIND_SEQUENCE_TRACK);
    VALUE_ARG;
    SetTracks(o, o->firstChild, o->lastChild, v, SetIndex(args), true);
    return result;
}
template <int32_t Kind>
GETTER(TrackTagGet) {
    SELF(CSequenceTrack, OBJECT_KIND_SEQUENCE_TRACK);
    if (Whole(GetIndex(argc, args))) *result = RValue_Real(o->HasTag(Kind) ? 0 : 1);
    return result;
}
template <int32_t Kind>
SETTER(TrackTagSet) {
    SELF(CSequenceTrack, OBJECT_KIND_SEQUENCE_TRACK);
    VALUE_ARG;
    if (!Whole(SetIndex(args))) return result;
    const bool b = RValue_ToBool(v);
    if (b == !o->HasTag(Kind)) return result;
    if (b) o->RemoveTag(Kind);
    else o->SetTag(new TrackTag{Kind});
    return result;
}
GETTER(TrackLinked) {
    SELF(CSequenceTrack, OBJECT_KIND_SEQUENCE_TRACK);
    if (Whole(GetIndex(argc, args))) *result = RValue_Real(Track_GetLinkedTrack(o) ? 1 : 0);
    return result;
}
GETTER(TrackLinkedTrack) {
    SELF(CSequenceTrack, OBJECT_KIND_SEQUENCE_TRACK);
    if (!Whole(GetIndex(argc, args))) return result;
    if (CSequenceTrack* l = Track_GetLinkedTrack(o)) SetObject(result, l);
    else *result = RValue_Real(-1);
    return result;
}
GETTER(TrackKeyframes) {
    SELF(CSequenceTrack, OBJECT_KIND_SEQUENCE_TRACK);
    CKeyframeStore* s = Track_GetEffectiveStore(o);
    if (!s) {
        *result = RValue_Real(-1);
        return result;
    }
    ListRead(result, StoreList(s), GetIndex(argc, args));
    return result;
}
SETTER(TrackSetKeyframes) {
    SELF(CSequenceTrack, OBJECT_KIND_SEQUENCE_TRACK);
    VALUE_ARG;
    if (SetIndex(args) != ARRAY_INDEX_WHOLE) {
        Error_Raise("Can't currently set an individual element of the keyframes property");
        return result;
    }
    CKeyframeStore* s = Track_GetEffectiveStore(o);
    if (!s) {
        Error_Raise("Track data is corrupted");
        return result;
    }
    SetKeyframes(s, v);
    return result;
}
template <CSequenceTrack* CSequenceTrack::*F>
GETTER(TrackRefGet) {
    SELF(CSequenceTrack, OBJECT_KIND_SEQUENCE_TRACK);
    if (!Whole(GetIndex(argc, args))) return result;
    if (o->*F) SetObject(result, o->*F);
    else *result = RValue_Real(-1);
    return result;
}
template <CSequenceTrack* CSequenceTrack::*F, int32_t Type>
SETTER(TrackRefSet) {
    SELF(CSequenceTrack, OBJECT_KIND_SEQUENCE_TRACK);
    VALUE_ARG;
    if (!Whole(SetIndex(args))) return result;
    auto* t = static_cast<CSequenceTrack*>(ObjectOf(v, OBJECT_KIND_SEQUENCE_TRACK));
    if (!t || t->type != Type) {
        Error_Raise(Type == TRACK_CLIPMASK_MASK ? "Attempting to set mask track to an invalid value"
                                                 : "Attempting to set subject track to an invalid value");
        return result;
    }
    o->*F = t;
    GC_WriteBarrier(o, t);
    return result;
}
GETTER(TrackInterpolation) {
    SELF(CSequenceTrack, OBJECT_KIND_SEQUENCE_TRACK);
    if (Whole(GetIndex(argc, args))) *result = RValue_Real(o->interpolation);
    return result;
}
SETTER(TrackSetInterpolation) {
    SELF(CSequenceTrack, OBJECT_KIND_SEQUENCE_TRACK);
    VALUE_ARG;
    if (!Whole(SetIndex(args))) return result;
    const int32_t n = RValue_ToInt32(v);
    if ((uint32_t)n <= 1u) o->interpolation = n;
    else PrintOutOfRange("interpolation property of track", v);
    return result;
}

#define TRACK_COMMON                                                                           \
    {"type", (void*)&TrackType, nullptr}, {"name", (void*)&TrackName, (void*)&TrackSetName},    \
        {"subType", (void*)&TrackSubType, nullptr},                                            \
        {"traits", (void*)&TrackTraits, (void*)&TrackSetTraits},                               \
        {"tracks", (void*)&TrackTracks, (void*)&TrackSetTracks},                               \
        {"visible", (void*)&TrackTagGet<TAG_INVISIBLE>, (void*)&TrackTagSet<TAG_INVISIBLE>},   \
        {"enabled", (void*)&TrackTagGet<TAG_DISABLE>, (void*)&TrackTagSet<TAG_DISABLE>},       \
        {"linked", (void*)&TrackLinked, nullptr}, {"linkedTrack", (void*)&TrackLinkedTrack, nullptr}, \
        {"keyframes", (void*)&TrackKeyframes, (void*)&TrackSetKeyframes}

const NativeProperty kTrackMembers[] = {TRACK_COMMON};
const NativeProperty kClipMaskMembers[] = {
    TRACK_COMMON,
    {"mask", (void*)&TrackRefGet<&CSequenceTrack::mask>,
     (void*)&TrackRefSet<&CSequenceTrack::mask, TRACK_CLIPMASK_MASK>},
    {"subject", (void*)&TrackRefGet<&CSequenceTrack::subject>,
     (void*)&TrackRefSet<&CSequenceTrack::subject, TRACK_CLIPMASK_SUBJECT>}};
const NativeProperty kParameterMembers[] = {
    TRACK_COMMON, {"interpolation", (void*)&TrackInterpolation, (void*)&TrackSetInterpolation}};

// ---- Keyframes and stores ----

template <float CKeyframe::*F>
GETTER(KfFloat) {
    SELF(CKeyframe, OBJECT_KIND_KEYFRAME);
    if (Whole(GetIndex(argc, args))) *result = RValue_Real(o->*F);
    return result;
}
template <float CKeyframe::*F>
SETTER(KfSetFloat) {
    SELF(CKeyframe, OBJECT_KIND_KEYFRAME);
    VALUE_ARG;
    if (Whole(SetIndex(args))) o->*F = (float)RValue_ToReal(v);
    return result;
}
template <bool CKeyframe::*F>
GETTER(KfBool) {
    SELF(CKeyframe, OBJECT_KIND_KEYFRAME);
    if (Whole(GetIndex(argc, args))) *result = RValue_Real(o->*F ? 1 : 0);
    return result;
}
template <bool CKeyframe::*F>
SETTER(KfSetBool) {
    SELF(CKeyframe, OBJECT_KIND_KEYFRAME);
    VALUE_ARG;
    if (Whole(SetIndex(args))) o->*F = RValue_ToBool(v);
    return result;
}
GETTER(KfChannels) {
    SELF(CKeyframe, OBJECT_KIND_KEYFRAME);
    std::vector<CTrackKeyBase*> list;
    o->channels->ForEach([&](int32_t, CTrackKeyBase* k) { list.push_back(k); });
    const int32_t index = GetIndex(argc, args);
    if (index != ARRAY_INDEX_WHOLE) {
        if (index < 0 || index >= (int32_t)list.size()) {
            Error_Raise("trying to access index %d from an array with %d elements", index, (int32_t)list.size());
            return result;
        }
        SetObject(result, list[(size_t)index]);
        return result;
    }
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t i = 0; i + 1 < list.size(); ++i)
            if (list[i + 1]->channel < list[i]->channel) {
                std::swap(list[i], list[i + 1]);
                swapped = true;
            }
    }
    ObjectArray(result, std::vector<QVObjectBase*>(list.begin(), list.end()));
    return result;
}
SETTER(KfSetChannels) {
    SELF(CKeyframe, OBJECT_KIND_KEYFRAME);
    VALUE_ARG;
    if (SetIndex(args) != ARRAY_INDEX_WHOLE) {
        Error_Raise("Can't currently set an individual element of the channels property");
        return result;
    }
    const RefDynamicArrayOfRValue* a = ArrayOf(v);
    if (!a) return result;
    if (a->length > 0 && !a->elements) {
        Error_Raise("Invalid array passed to channels property");
        return result;
    }
    int32_t bad;
    if (!CheckKinds(a, OBJECT_KIND_TRACK_KEY, &bad)) {
        Error_Raise("Entry %d in array passed to channels property is not an keyframe channel", bad);
        return result;
    }
    o->channels->Clear();
    for (int32_t i = 0; i < a->length; ++i) {
        auto* k = static_cast<CTrackKeyBase*>(a->elements[i].obj);
        o->channels->Insert(k->channel, k);
        GC_WriteBarrier(o, k);
    }
    return result;
}

const NativeProperty kKeyframeMembers[] = {
    {"frame", (void*)&KfFloat<&CKeyframe::frame>, (void*)&KfSetFloat<&CKeyframe::frame>},
    {"length", (void*)&KfFloat<&CKeyframe::length>, (void*)&KfSetFloat<&CKeyframe::length>},
    {"stretch", (void*)&KfBool<&CKeyframe::stretch>, (void*)&KfSetBool<&CKeyframe::stretch>},
    {"disabled", (void*)&KfBool<&CKeyframe::disabled>, (void*)&KfSetBool<&CKeyframe::disabled>},
    {"channels", (void*)&KfChannels, (void*)&KfSetChannels},
};

GETTER(StoreKeyframes) {
    SELF(CKeyframeStore, OBJECT_KIND_KEYFRAME_STORE);
    ListRead(result, StoreList(o), GetIndex(argc, args));
    return result;
}
SETTER(StoreSetKeyframes) {
    SELF(CKeyframeStore, OBJECT_KIND_KEYFRAME_STORE);
    VALUE_ARG;
    if (SetIndex(args) != ARRAY_INDEX_WHOLE) {
        Error_Raise("Can't currently set an individual element of the keyframes property");
        return result;
    }
    SetKeyframes(o, v);
    return result;
}

QVObjectBase* g_SequencePrototype = nullptr;
QVObjectBase* g_TrackPrototype = nullptr;
QVObjectBase* g_ClipMaskPrototype = nullptr;
QVObjectBase* g_RealTrackPrototype = nullptr;
QVObjectBase* g_ColourTrackPrototype = nullptr;
QVObjectBase* g_KeyframePrototype = nullptr;


}  // namespace

// Key values and curves register in SequenceKeyScript.cpp.
void SequenceScript_InitSequence(CSequence* s) {
    Register(s, &g_SequencePrototype, "Sequence", "SequencePrototype", kSequenceMembers);
}

void SequenceScript_InitTrack(CSequenceTrack* t) {
    switch (t->type) {
    case TRACK_CLIPMASK:
        Register(t, &g_ClipMaskPrototype, "SequenceClipMaskTrack", "SequenceClipMaskTrackPrototype", kClipMaskMembers);
        break;
    case TRACK_REAL:
        Register(t, &g_RealTrackPrototype, "SequenceRealTrack", "SequenceRealTrackPrototype", kParameterMembers);
        break;
    case TRACK_COLOUR:
        Register(t, &g_ColourTrackPrototype, "SequenceColourTrack", "SequenceColourPrototype", kParameterMembers);
        break;
    default: Register(t, &g_TrackPrototype, "SequenceTrack", "SequenceTrackPrototype", kTrackMembers);
    }
}

void SequenceScript_InitKeyframe(CKeyframe* k) {
    Register(k, &g_KeyframePrototype, "SequenceKeyframe", "SequenceKeyframePrototype", kKeyframeMembers);
}

void SequenceScript_InitStore(CKeyframeStore* s) {
    Struct_InitObject(s);
    s->className = "SequenceKeyframeStore";
    ObjectBase_SetMemberObject(s, "keyframes", Property_Create(s, (ScriptFunction)&StoreKeyframes,
                                                               (ScriptFunction)&StoreSetKeyframes));
}

void SequenceScript_ResetTrackPrototypes() {
    g_SequencePrototype = g_TrackPrototype = g_ClipMaskPrototype = nullptr;
    g_RealTrackPrototype = g_ColourTrackPrototype = g_KeyframePrototype = nullptr;
}
