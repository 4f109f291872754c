// Script members of key values ("Sequence...KeyframeData") and of curves,
// channels and points.
#include <cmath>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/GC.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/values/WeakRef.h"
#include "runtime/sequences/AnimCurve.h"
#include "runtime/sequences/NativeMembers.h"
#include "runtime/sequences/SequenceObjects.h"
#include "runtime/sequences/SequenceScript.h"
#include "runtime/sequences/SequenceTable.h"

namespace {

using namespace seq_members;


#define SELF(Type, kind)                                                    \
    if (!self || self->objectKind != (kind)) return result;                 \
    Type* o = static_cast<Type*>(self)
#define GETTER(fn) RValue* fn(QVObjectBase* self, QVObjectBase*, RValue* result, int argc, RValue** args)
#define SETTER GETTER
#define VALUE_ARG                                                           \
    if (argc < 1 || !args || !args[0]) return result;                      \
    const RValue* v = args[0]
#define KEY SELF(CTrackKeyBase, OBJECT_KIND_TRACK_KEY)

// Plain int32 fields: read as numbers, written through the int32 conversion.
template <int32_t CTrackKeyBase::*F>
GETTER(KeyInt) {
    KEY;
    if (Whole(GetIndex(argc, args))) *result = RValue_Real(o->*F);
    return result;
}
template <int32_t CTrackKeyBase::*F>
SETTER(KeySetInt) {
    KEY;
    VALUE_ARG;
    if (Whole(SetIndex(args))) o->*F = RValue_ToInt32(v);
    return result;
}
template <bool CTrackKeyBase::*F>
GETTER(KeyBool) {
    KEY;
    if (Whole(GetIndex(argc, args))) *result = RValue_Real(o->*F ? 1 : 0);
    return result;
}
template <bool CTrackKeyBase::*F>
SETTER(KeySetBool) {
    KEY;
    VALUE_ARG;
    if (Whole(SetIndex(args))) o->*F = RValue_ToBool(v);
    return result;
}
GETTER(KeyText) {
    KEY;
    if (Whole(GetIndex(argc, args))) RValue_InitStringCopy(result, o->text ? o->text : "");
    return result;
}
SETTER(KeySetText) {
    KEY;
    VALUE_ARG;
    if (Whole(SetIndex(args))) o->SetText(Arg_GetString(v, 0));
    return result;
}
GETTER(KeyValue) {
    KEY;
    if (Whole(GetIndex(argc, args))) *result = RValue_Real(o->value);
    return result;
}
SETTER(KeySetValue) {
    KEY;
    VALUE_ARG;
    if (!Whole(SetIndex(args))) return result;
    o->value = (float)RValue_ToReal(v);
    o->ClearCurve();
    return result;
}

float ColourComponent(uint32_t word, int element) {
    // [alpha, red, green, blue]
    const int shift = element == 0 ? 24 : 8 * (element - 1);
    return (float)((double)(float)((word >> shift) & 0xFF) / 255.0);
}
GETTER(KeyColour) {
    KEY;
    const int32_t index = GetIndex(argc, args);
    if (index == ARRAY_INDEX_WHOLE) {
        RValue_SetNewArray(result, 4);
        for (int i = 0; i < 4; ++i) *Array_GetWritableElement(result, i) = RValue_Real(ColourComponent(o->color, i));
        return result;
    }
    if ((uint32_t)index > 3u) {
        Error_Raise("trying to access index %d from an array with 4 elements", index);
        return result;
    }
    *result = RValue_Real(ColourComponent(o->color, index));
    return result;
}
SETTER(KeySetColour) {
    KEY;
    VALUE_ARG;
    if (!Whole(SetIndex(args))) return result;
    if (RValue_Kind(*v) == VALUE_ARRAY) {
        const RefDynamicArrayOfRValue* a = v->arr;
        if (!a || !a->elements || a->length != 4) {
            Error_Raise("Invalid array passed to color property");
            return result;
        }
        uint32_t bytes[4];
        for (int i = 0; i < 4; ++i) {
            const double d = RValue_ToReal(&a->elements[i]) * 255.0;
            const double t = std::trunc(d);
            bytes[i] = (std::isnan(t) || std::fabs(t) >= 9.2e18) ? 0 : (uint32_t)((int64_t)t & 0xFF);
        }
        o->color = bytes[1] | (bytes[2] << 8) | (bytes[3] << 16) | (bytes[0] << 24);
    } else {
        o->color = (uint32_t)RValue_ToInt32(v);
    }
    o->ClearCurve();
    return result;
}
GETTER(KeyCurve) {
    KEY;
    if (!Whole(GetIndex(argc, args))) return result;
    if (o->hasEmbeddedCurve && o->embeddedCurve) SetObject(result, o->embeddedCurve);
    else if (CAnimCurve* c = AnimCurve_GetByIndex(o->curveIndex)) SetObject(result, c);
    else *result = RValue_Real(-1);
    return result;
}
SETTER(KeySetCurve) {
    KEY;
    VALUE_ARG;
    if (!Whole(SetIndex(args))) return result;
    if (auto* c = static_cast<CAnimCurve*>(ObjectOf(v, OBJECT_KIND_ANIMCURVE))) {
        o->curveIndex = c->index;
        o->hasEmbeddedCurve = c->index == -1 ? 1 : 0;
        o->embeddedCurve = c->index == -1 ? c : nullptr;
        GC_WriteBarrier(o, c);
        return result;
    }
    CAnimCurve* c = AnimCurve_GetByIndex(RValue_ToInt32(v));
    if (!c) {
        Error_Raise("Invalid curve passed to curve property of keyframe channel");
        return result;
    }
    o->curveIndex = c->index;
    o->hasEmbeddedCurve = 0;
    o->embeddedCurve = nullptr;
    GC_WriteBarrier(o, c);
    return result;
}
GETTER(KeyEvents) {
    KEY;
    const int32_t index = GetIndex(argc, args);
    if (index == ARRAY_INDEX_WHOLE) {
        RValue_SetNewArray(result, o->eventCount);
        for (int32_t i = 0; i < o->eventCount; ++i)
            RValue_InitStringCopy(Array_GetWritableElement(result, i), o->events[i] ? o->events[i] : "");
        return result;
    }
    if (index < 0 || index >= o->eventCount) {
        Error_Raise("Trying to access entry %d in an array with %d elements", index, o->eventCount);
        return result;
    }
    RValue_InitStringCopy(result, o->events[index] ? o->events[index] : "");
    return result;
}
SETTER(KeySetEvents) {
    KEY;
    VALUE_ARG;
    if (SetIndex(args) != ARRAY_INDEX_WHOLE) {
        Error_Raise("Can't currently set an individual element of the events property");
        return result;
    }
    if (RValue_Kind(*v) != VALUE_ARRAY || !v->arr) return result;
    const RefDynamicArrayOfRValue* a = v->arr;
    if (a->length > 0 && !a->elements) {
        Error_Raise("Invalid array passed to events property");
        return result;
    }
    std::vector<const char*> texts;
    for (int32_t i = 0; i < a->length; ++i) {
        if (RValue_Kind(a->elements[i]) != VALUE_STRING || !a->elements[i].str) {
            Error_Raise("Entry %d in array passed to events property is not a string", i);
            return result;
        }
        texts.push_back(RValue_Text(&a->elements[i]));
    }
    o->SetEvents((int32_t)texts.size(), texts.data());
    return result;
}
GETTER(KeySequence) {
    KEY;
    if (!Whole(GetIndex(argc, args))) return result;
    if (CSequence* s = Sequence_GetByIndex(o->sequence)) SetObject(result, s);
    else *result = RValue_Real(-1);
    return result;
}
SETTER(KeySetSequence) {
    KEY;
    VALUE_ARG;
    if (!Whole(SetIndex(args))) return result;
    if (auto* s = static_cast<CSequence*>(ObjectOf(v, OBJECT_KIND_SEQUENCE))) {
        o->sequence = s->index;
        return result;
    }
    const int32_t i = RValue_ToInt32(v);
    if (!Sequence_GetByIndex(i)) {
        Error_Raise("Invalid sequence passed to sequence property of keyframe channel");
        return result;
    }
    o->sequence = i;
    return result;
}
GETTER(KeyAlignV) {
    KEY;
    if (Whole(GetIndex(argc, args))) *result = RValue_Int32(o->alignment >> 8);
    return result;
}
SETTER(KeySetAlignV) {
    KEY;
    VALUE_ARG;
    if (Whole(SetIndex(args))) o->alignment = (o->alignment & 0xFF) | ((RValue_ToInt32(v) & 0xFF) << 8);
    return result;
}
GETTER(KeyAlignH) {
    KEY;
    if (Whole(GetIndex(argc, args))) *result = RValue_Int32(o->alignment & 0xFF);
    return result;
}
SETTER(KeySetAlignH) {
    KEY;
    VALUE_ARG;
    if (Whole(SetIndex(args))) o->alignment = (o->alignment & ~0xFF) | (RValue_ToInt32(v) & 0xFF);
    return result;
}

#define CHANNEL {"channel", (void*)&KeyInt<&CTrackKeyBase::channel>, (void*)&KeySetInt<&CTrackKeyBase::channel>}
#define INTM(n, f) {n, (void*)&KeyInt<&CTrackKeyBase::f>, (void*)&KeySetInt<&CTrackKeyBase::f>}
const NativeProperty kBase[] = {CHANNEL};
const NativeProperty kAudio[] = {CHANNEL, INTM("soundIndex", soundIndex), INTM("emitterIndex", emitterIndex),
                                 INTM("playbackMode", playbackMode)};
const NativeProperty kBool[] = {
    CHANNEL, {"value", (void*)&KeyBool<&CTrackKeyBase::boolValue>, (void*)&KeySetBool<&CTrackKeyBase::boolValue>}};
const NativeProperty kColour[] = {CHANNEL,
                                  {"color", (void*)&KeyColour, (void*)&KeySetColour},
                                  {"colour", (void*)&KeyColour, (void*)&KeySetColour},
                                  {"curve", (void*)&KeyCurve, (void*)&KeySetCurve}};
const NativeProperty kGraphic[] = {CHANNEL, INTM("spriteIndex", spriteIndex)};
const NativeProperty kInstance[] = {CHANNEL, INTM("objectIndex", objectIndex)};
const NativeProperty kMessage[] = {CHANNEL, {"events", (void*)&KeyEvents, (void*)&KeySetEvents}};
const NativeProperty kReal[] = {
    CHANNEL, {"value", (void*)&KeyValue, (void*)&KeySetValue}, {"curve", (void*)&KeyCurve, (void*)&KeySetCurve}};
const NativeProperty kSequence[] = {CHANNEL, {"sequence", (void*)&KeySequence, (void*)&KeySetSequence}};
const NativeProperty kFrames[] = {CHANNEL, INTM("imageIndex", imageIndex)};
const NativeProperty kString[] = {CHANNEL, {"value", (void*)&KeyText, (void*)&KeySetText}};
const NativeProperty kText[] = {CHANNEL,
                                {"text", (void*)&KeyText, (void*)&KeySetText},
                                {"wrap", (void*)&KeyBool<&CTrackKeyBase::wrap>, (void*)&KeySetBool<&CTrackKeyBase::wrap>},
                                {"alignmentV", (void*)&KeyAlignV, (void*)&KeySetAlignV},
                                {"alignmentH", (void*)&KeyAlignH, (void*)&KeySetAlignH},
                                INTM("fontIndex", fontIndex)};

struct KeyClass {
    int32_t type;
    const char* name;
    const char* proto;
    const NativeProperty* members;
    int count;
    QVObjectBase* prototype;
};
#define KC(t, n, m) {t, n, n "Prototype", m, (int)(sizeof m / sizeof m[0]), nullptr}
KeyClass g_KeyClasses[] = {
    KC(KEY_AUDIO, "SequenceAudioKeyframeData", kAudio),
    KC(KEY_BOOL, "SequenceBoolKeyframeData", kBool),
    KC(KEY_COLOUR, "SequenceColourKeyframeData", kColour),
    KC(KEY_GRAPHIC, "SequenceGraphicKeyframeData", kGraphic),
    KC(KEY_INSTANCE, "SequenceInstanceKeyframeData", kInstance),
    KC(KEY_MESSAGE, "SequenceMessageEventKeyframeData", kMessage),
    KC(KEY_REAL, "SequenceRealKeyframeData", kReal),
    KC(KEY_SEQUENCE, "SequenceSequenceKeyframeData", kSequence),
    KC(KEY_SPRITE_FRAMES, "SequenceSpriteFramesKeyframeData", kFrames),
    KC(KEY_STRING, "SequenceStringKeyframeData", kString),
    KC(KEY_TEXT, "SequenceTextKeyframeData", kText),
    KC(KEY_MOMENT, "SequenceKeyframeData", kBase),
};

// ---- Curves ----

const char* kNoIndex = "trying to index a property which is not an array";

GETTER(CurveName) {
    SELF(CAnimCurve, OBJECT_KIND_ANIMCURVE);
    if (Whole(GetIndex(argc, args))) RValue_InitStringCopy(result, o->name ? o->name : "");
    return result;
}
SETTER(CurveSetName) {
    SELF(CAnimCurve, OBJECT_KIND_ANIMCURVE);
    VALUE_ARG;
    if (!Whole(SetIndex(args))) return result;
    o->SetName(Arg_GetString(v, 0));
    o->HasChangedSince(o->changeStamp);
    o->TakeChangeStamp();
    return result;
}
template <typename Owner, typename Item, int32_t ItemKind>
bool ReadList(Owner*, Item** items, int32_t n, RValue* result, int32_t index) {
    if (index == ARRAY_INDEX_WHOLE) {
        RValue_SetNewArray(result, n);
        for (int32_t i = 0; i < n; ++i) SetObject(Array_GetWritableElement(result, i), items[i]);
        return true;
    }
    if (index < 0 || index >= n) {
        Error_Raise("Trying to access entry %d in an array with %d elements", index, n);
        return false;
    }
    SetObject(result, items[index]);
    return true;
}
GETTER(CurveChannels) {
    SELF(CAnimCurve, OBJECT_KIND_ANIMCURVE);
    ReadList<CAnimCurve, CAnimCurveChannel, OBJECT_KIND_ANIMCURVE_CHANNEL>(o, o->channels, o->channelCount, result,
                                                                          GetIndex(argc, args));
    return result;
}
// The objects of an array value when all are of one kind; false after a
// raised error or for a value to ignore (*ignore set).
template <typename Item>
bool ItemsOf(const RValue* v, int32_t kind, const char* invalid, const char* entry, std::vector<Item*>* out,
             bool* ignore) {
    *ignore = RValue_Kind(*v) != VALUE_ARRAY || !v->arr;
    if (*ignore) return false;
    const RefDynamicArrayOfRValue* a = v->arr;
    if (a->length > 0 && !a->elements) {
        Error_RaiseText(invalid);
        return false;
    }
    for (int32_t i = 0; i < a->length; ++i) {
        QVObjectBase* o = ObjectOf(&a->elements[i], kind);
        if (!o) {
            Error_Raise(entry, i);
            return false;
        }
        out->push_back(static_cast<Item*>(o));
    }
    return true;
}
SETTER(CurveSetChannels) {
    SELF(CAnimCurve, OBJECT_KIND_ANIMCURVE);
    VALUE_ARG;
    if (SetIndex(args) != ARRAY_INDEX_WHOLE) {
        Error_Raise("Can't currently set an individual element of the channels property");
        return result;
    }
    std::vector<CAnimCurveChannel*> list;
    bool ignore;
    if (!ItemsOf(v, OBJECT_KIND_ANIMCURVE_CHANNEL, "Invalid array passed to channels property",
                 "Entry %d in array passed to channels property is not an animation curve channel", &list, &ignore))
        return result;
    o->SetChannels(list.data(), (int32_t)list.size());
    o->HasChangedSince(o->changeStamp);
    o->TakeChangeStamp();
    return result;
}

GETTER(ChannelName) {
    SELF(CAnimCurveChannel, OBJECT_KIND_ANIMCURVE_CHANNEL);
    if (Whole(GetIndex(argc, args))) RValue_InitStringCopy(result, o->name ? o->name : "");
    return result;
}
SETTER(ChannelSetName) {
    SELF(CAnimCurveChannel, OBJECT_KIND_ANIMCURVE_CHANNEL);
    VALUE_ARG;
    if (!Whole(SetIndex(args))) return result;
    o->SetName(Arg_GetString(v, 0));
    if (o->NeedsRebuild()) o->RebuildSamples();
    o->TakeChangeStamp();
    return result;
}
template <int32_t CAnimCurveChannel::*F>
GETTER(ChannelInt) {
    SELF(CAnimCurveChannel, OBJECT_KIND_ANIMCURVE_CHANNEL);
    if (Whole(GetIndex(argc, args))) *result = RValue_Real(o->*F);
    return result;
}
template <int32_t CAnimCurveChannel::*F>
SETTER(ChannelSetInt) {
    SELF(CAnimCurveChannel, OBJECT_KIND_ANIMCURVE_CHANNEL);
    VALUE_ARG;
    if (!Whole(SetIndex(args))) return result;
    o->*F = RValue_ToInt32(v);
    o->EmptySamples();
    o->TakeChangeStamp();
    return result;
}
GETTER(ChannelPoints) {
    SELF(CAnimCurveChannel, OBJECT_KIND_ANIMCURVE_CHANNEL);
    ReadList<CAnimCurveChannel, CCurvePoint, OBJECT_KIND_CURVE_POINT>(o, o->points, o->pointCount, result,
                                                                     GetIndex(argc, args));
    return result;
}
SETTER(ChannelSetPoints) {
    SELF(CAnimCurveChannel, OBJECT_KIND_ANIMCURVE_CHANNEL);
    VALUE_ARG;
    if (SetIndex(args) != ARRAY_INDEX_WHOLE) {
        Error_Raise("Can't currently set an individual element of the points property");
        return result;
    }
    std::vector<CCurvePoint*> list;
    bool ignore;
    if (!ItemsOf(v, OBJECT_KIND_CURVE_POINT, "Invalid array passed to points property",
                 "Entry %d in array passed to points property is not a point", &list, &ignore))
        return result;
    o->SetPoints(list.data(), (int32_t)list.size());
    o->EmptySamples();
    o->TakeChangeStamp();
    return result;
}
template <float CCurvePoint::*F>
GETTER(PointFloat) {
    SELF(CCurvePoint, OBJECT_KIND_CURVE_POINT);
    if (Whole(GetIndex(argc, args))) *result = RValue_Real(o->*F);
    return result;
}
template <float CCurvePoint::*F>
SETTER(PointSetFloat) {
    SELF(CCurvePoint, OBJECT_KIND_CURVE_POINT);
    VALUE_ARG;
    if (!Whole(SetIndex(args))) return result;
    o->*F = (float)RValue_ToReal(v);
    o->TakeChangeStamp();
    return result;
}

const NativeProperty kCurveMembers[] = {{"name", (void*)&CurveName, (void*)&CurveSetName},
                                        {"channels", (void*)&CurveChannels, (void*)&CurveSetChannels}};
const NativeProperty kChannelMembers[] = {
    {"name", (void*)&ChannelName, (void*)&ChannelSetName},
    {"type", (void*)&ChannelInt<&CAnimCurveChannel::type>, (void*)&ChannelSetInt<&CAnimCurveChannel::type>},
    {"iterations", (void*)&ChannelInt<&CAnimCurveChannel::iterations>,
     (void*)&ChannelSetInt<&CAnimCurveChannel::iterations>},
    {"points", (void*)&ChannelPoints, (void*)&ChannelSetPoints}};
const NativeProperty kPointMembers[] = {
    {"posx", (void*)&PointFloat<&CCurvePoint::posx>, (void*)&PointSetFloat<&CCurvePoint::posx>},
    {"value", (void*)&PointFloat<&CCurvePoint::value>, (void*)&PointSetFloat<&CCurvePoint::value>}};

QVObjectBase* g_CurvePrototype = nullptr;
QVObjectBase* g_ChannelPrototype = nullptr;
QVObjectBase* g_PointPrototype = nullptr;


}  // namespace

void SequenceScript_ResetTrackPrototypes();

void SequenceScript_InitKey(CTrackKeyBase* k) {
    for (KeyClass& c : g_KeyClasses)
        if (c.type == k->keyType) return Register(k, &c.prototype, c.name, c.proto, c.members, c.count);
}

void SequenceScript_InitCurve(CAnimCurve* c) {
    Register(c, &g_CurvePrototype, "AnimationCurve", "AnimationCurvePrototype", kCurveMembers, 2);
}
void SequenceScript_InitChannel(CAnimCurveChannel* c) {
    Register(c, &g_ChannelPrototype, "AnimationCurveChannel", "AnimationCurveChannelPrototype", kChannelMembers, 4);
}
void SequenceScript_InitPoint(CCurvePoint* p) {
    Register(p, &g_PointPrototype, "CurvePoint", "CurvePointPrototype", kPointMembers, 2);
}

void SequenceScript_ResetPrototypes() {
    SequenceScript_ResetTrackPrototypes();
    for (KeyClass& c : g_KeyClasses) c.prototype = nullptr;
    g_CurvePrototype = g_ChannelPrototype = g_PointPrototype = nullptr;
    (void)kNoIndex;
}
