// animcurve_* and sequence_* builtins.
//
// Every builtin starts its result as -1 (or 0 where it says so), checks its
// argument count and raises the builtin's own message when it is wrong. A
// raised error that returns (errors being captured) stops the builtin with
// the result it had. Sequences and tracks that cannot be resolved are not
// errors in the getters and setters: setters do nothing and getters keep
// their start value.
#include "runtime/sequences/SequenceBuiltins.h"

#include <cstring>
#include <vector>

#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/values/Array.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/sequences/AnimCurve.h"
#include "runtime/sequences/SequenceObjects.h"
#include "runtime/sequences/SequenceTable.h"

namespace {
bool ArgCount(int argc, int n, const char* message);
QVObjectBase* ObjectOfKind(const RValue& v, int32_t kind);
}  // namespace

QVObjectBase* SequenceBuiltins_OverrideTarget(int argc, const RValue* args, RValue* result) {
    Builtin_SetReal(result, -1);
    if (!ArgCount(argc, 3, "sequence_instance_override_object() - wrong number of arguments")) return nullptr;
    QVObjectBase* inst = ObjectOfKind(args[0], OBJECT_KIND_SEQUENCE_INSTANCE);
    if (!inst) Error_Raise("sequence_instance_override_object() - specified sequence instance is not valid");
    return inst;
}

namespace {

// False, after raising the message, when the call did not give exactly n
// arguments.
bool ArgCount(int argc, int n, const char* message) {
    if (argc == n) return true;
    Error_RaiseText(message);
    return false;
}

void SetObject(RValue* result, QVObjectBase* o) { RValue_SetObject(result, o); }

void SetText(RValue* result, const char* text) {
    RValue_Free(result);
    RValue_InitStringCopy(result, text ? text : "");
}

void SetIntArray(RValue* result, const std::vector<int32_t>& list) {
    RValue_Free(result);
    RValue_SetNewArray(result, (int32_t)list.size());
    for (size_t i = 0; i < list.size(); ++i) *Array_GetWritableElement(result, (int32_t)i) = RValue_Real(list[i]);
}

bool IsObject(const RValue& v) { return RValue_Kind(v) == VALUE_OBJECT; }

QVObjectBase* ObjectOfKind(const RValue& v, int32_t kind) {
    return IsObject(v) && v.obj && v.obj->objectKind == kind ? v.obj : nullptr;
}

// A struct of kind 11 is that curve (another struct resolves to none); any
// other value is a curve index.
CAnimCurve* CurveArg(const RValue* args, int n) {
    if (IsObject(args[n])) return static_cast<CAnimCurve*>(ObjectOfKind(args[n], OBJECT_KIND_ANIMCURVE));
    return AnimCurve_GetByIndex(Arg_GetInt32(args, n));
}

CSequence* SequenceArg(const RValue* args, int n) {
    if (IsObject(args[n])) return static_cast<CSequence*>(ObjectOfKind(args[n], OBJECT_KIND_SEQUENCE));
    if (RValue_Kind(args[n]) == VALUE_STRING) return Sequence_FindByName(Arg_GetString(args, n));
    return Sequence_GetByIndex(Arg_GetInt32(args, n));
}

CSequenceTrack* TrackArg(const RValue* args, int n) {
    if (IsObject(args[n])) return static_cast<CSequenceTrack*>(ObjectOfKind(args[n], OBJECT_KIND_SEQUENCE_TRACK));
    return Track_FindById(Arg_GetInt32(args, n));
}

std::vector<int32_t> TrackIds(const CSequenceTrack* first) {
    std::vector<int32_t> ids;
    for (const CSequenceTrack* t = first; t; t = t->next) ids.push_back(t->id);
    return ids;
}

// ---- Animation curves ----

BUILTIN(F_animcurve_create) {
    Builtin_SetReal(result, -1);
    CAnimCurve* c = AnimCurve_Create();
    if (!c) {
        Error_Raise("animcurve_create() - could not create new curve");
        return;
    }
    SetObject(result, c);
}

BUILTIN(F_animcurve_destroy) {
    Builtin_SetReal(result, -1);
    if (!ArgCount(argc, 1, "animcurve_destroy() - requires a curve ID or object")) return;
    CAnimCurve* c = CurveArg(args, 0);
    if (!c) {
        Error_Raise("animcurve_destroy() - specified curve not valid");
        return;
    }
    if (c->fromDataFile) {
        Error_Raise("animcurve_destroy() - can't delete a curve created in the IDE");
        return;
    }
    AnimCurve_Destroy(c);
}

BUILTIN(F_animcurve_exists) {
    Builtin_SetReal(result, -1);
    if (!ArgCount(argc, 1, "animcurve_exists() - requires an animcurve ID or struct")) return;
    bool exists;
    if (IsObject(args[0])) {
        auto* c = static_cast<CAnimCurve*>(ObjectOfKind(args[0], OBJECT_KIND_ANIMCURVE));
        exists = c && AnimCurve_Contains(c);
    } else {
        exists = AnimCurve_GetByIndex(Arg_GetInt32(args, 0)) != nullptr;
    }
    Builtin_SetReal(result, exists ? 1 : 0);
}

BUILTIN(F_animcurve_get) {
    Builtin_SetReal(result, -1);
    if (!ArgCount(argc, 1, "animcurve_get() - requires a curve ID")) return;
    CAnimCurve* c = CurveArg(args, 0);
    if (!c) {
        Error_Raise("animcurve_get() - specified curve not valid");
        return;
    }
    SetObject(result, c);
}

BUILTIN(F_animcurve_get_channel) {
    Builtin_SetReal(result, -1);
    if (!ArgCount(argc, 2, "animcurve_get_channel() - wrong number of arguments")) return;
    CAnimCurve* c;
    if (IsObject(args[0])) {
        c = static_cast<CAnimCurve*>(ObjectOfKind(args[0], OBJECT_KIND_ANIMCURVE));
        if (!c) {
            Error_Raise("animcurve_get_channel() - invalid object specified as curve object (either null or wrong type)");
            return;
        }
    } else {
        c = AnimCurve_GetByIndex(Arg_GetInt32(args, 0));
        if (!c) return;
    }
    if (RValue_Kind(args[1]) == VALUE_STRING) {
        const char* name = Arg_GetString(args, 1);
        for (int32_t i = 0; i < c->channelCount; ++i) {
            CAnimCurveChannel* ch = c->channels[i];
            if (ch && ch->name && name && std::strcmp(ch->name, name) == 0) {
                SetObject(result, ch);
                return;
            }
        }
        return;
    }
    const int32_t index = Arg_GetInt32(args, 1);
    if (index < 0 || index >= c->channelCount) {
        Error_Raise("animcurve_get_channel() - specified channel index out of range");
        return;
    }
    if (!c->channels[index]) {
        Error_Raise("animcurve_get_channel() - specified channel is invalid");
        return;
    }
    SetObject(result, c->channels[index]);
}

BUILTIN(F_animcurve_get_channel_index) {
    Builtin_SetReal(result, -1);
    if (!ArgCount(argc, 2, "animcurve_get_channel_index() - wrong number of arguments")) return;
    CAnimCurve* c = CurveArg(args, 0);
    if (!c) {
        Error_Raise("animcurve_get_channel_index() - specified curve not valid");
        return;
    }
    if (RValue_Kind(args[1]) != VALUE_STRING) {
        Error_Raise("animcurve_get_channel_index() - channel name should be a string");
        return;
    }
    const char* name = Arg_GetString(args, 1);
    for (int32_t i = 0; i < c->channelCount; ++i) {
        CAnimCurveChannel* ch = c->channels[i];
        if (ch && ch->name && name && std::strcmp(ch->name, name) == 0) {
            Builtin_SetReal(result, i);
            return;
        }
    }
}

BUILTIN(F_animcurve_channel_evaluate) {
    Builtin_SetReal(result, 0);
    if (!ArgCount(argc, 2, "animcurvechannel_evaluate() - wrong number of arguments")) return;
    auto* ch = static_cast<CAnimCurveChannel*>(ObjectOfKind(args[0], OBJECT_KIND_ANIMCURVE_CHANNEL));
    if (!ch) {
        Error_Raise("animcurvechannel_evaluate() - first parameter is not valid animation curve channel");
        return;
    }
    Builtin_SetReal(result, ch->Evaluate(Arg_GetFloat(args, 1)));
}

BUILTIN(F_animcurve_channel_new) { SetObject(result, new CAnimCurveChannel()); }

BUILTIN(F_animcurve_point_new) { SetObject(result, new CCurvePoint()); }

// ---- Sequences ----

BUILTIN(F_sequence_create) {
    Builtin_SetReal(result, -1);
    CSequence* s = Sequence_Create();
    if (!s) {
        Error_Raise("sequence_create() - could not create new sequence");
        return;
    }
    SetObject(result, s);
}

BUILTIN(F_sequence_destroy) {
    Builtin_SetReal(result, -1);
    if (!ArgCount(argc, 1, "sequence_destroy() - requires a sequence ID or object")) return;
    CSequence* s = SequenceArg(args, 0);
    if (!s) {
        Error_Raise("sequence_destroy() - specified sequence not valid");
        return;
    }
    if (s->loadedFromFile) {
        Error_Raise("sequence_destroy() - can't delete a sequence created in the IDE");
        return;
    }
    Sequence_Destroy(s);
}

BUILTIN(F_sequence_exists) {
    Builtin_SetReal(result, -1);
    if (!ArgCount(argc, 1, "sequence_exists() - requires a sequence ID or struct")) return;
    bool exists;
    if (IsObject(args[0])) {
        QVObjectBase* o = ObjectOfKind(args[0], OBJECT_KIND_SEQUENCE);
        exists = o && SequenceManager_Contains(o);
    } else {
        exists = Sequence_GetByIndex(Arg_GetInt32(args, 0)) != nullptr;
    }
    Builtin_SetReal(result, exists ? 1 : 0);
}

BUILTIN(F_sequence_get) {
    Builtin_SetReal(result, -1);
    if (!ArgCount(argc, 1, "sequence_get() - requires a sequence ID")) return;
    CSequence* s = SequenceArg(args, 0);
    if (!s) {
        Error_Raise("sequence_get() - specified sequence not valid");
        return;
    }
    SetObject(result, s);
}

BUILTIN(F_sequence_length) {
    Builtin_SetReal(result, -1);
    if (!ArgCount(argc, 2, "sequence_length() - wrong number of arguments")) return;
    if (CSequence* s = SequenceArg(args, 0)) {
        const int32_t n = Arg_GetInt32(args, 1);
        s->length = n > 0 ? (float)n : 0.0f;
    }
}

BUILTIN(F_sequence_get_length) {
    Builtin_SetReal(result, -1);
    if (!ArgCount(argc, 1, "sequence_get_length() - wrong number of arguments")) return;
    if (CSequence* s = SequenceArg(args, 0)) Builtin_SetReal(result, s->length);
}

BUILTIN(F_sequence_fps) {
    Builtin_SetReal(result, -1);
    if (!ArgCount(argc, 2, "sequence_fps() - wrong number of arguments")) return;
    if (CSequence* s = SequenceArg(args, 0)) {
        const float f = Arg_GetFloat(args, 1);
        s->playbackSpeed = f > 0 ? f : 0.0f;
    }
}

BUILTIN(F_sequence_get_fps) {
    Builtin_SetReal(result, -1);
    if (!ArgCount(argc, 1, "sequence_get_fps() - wrong number of arguments")) return;
    if (CSequence* s = SequenceArg(args, 0)) Builtin_SetReal(result, s->playbackSpeed);
}

BUILTIN(F_sequence_loopmode) {
    Builtin_SetReal(result, -1);
    if (!ArgCount(argc, 2, "sequence_loopmode() - wrong number of arguments")) return;
    if (CSequence* s = SequenceArg(args, 0)) s->loopmode = Arg_GetInt32(args, 1);
}

BUILTIN(F_sequence_get_loopmode) {
    Builtin_SetReal(result, -1);
    if (!ArgCount(argc, 1, "sequence_get_loopmode() - wrong number of arguments")) return;
    if (CSequence* s = SequenceArg(args, 0)) Builtin_SetReal(result, s->loopmode);
}

BUILTIN(F_sequence_name) {
    Builtin_SetReal(result, -1);
    if (!ArgCount(argc, 2, "sequence_name() - wrong number of arguments")) return;
    if (CSequence* s = SequenceArg(args, 0)) s->SetName(Arg_GetString(args, 1));
}

BUILTIN(F_sequence_get_name) {
    Builtin_SetReal(result, -1);
    if (!ArgCount(argc, 1, "sequence_get_name() - wrong number of arguments")) return;
    if (CSequence* s = SequenceArg(args, 0)) SetText(result, s->name);
}

BUILTIN(F_sequence_get_tracks) {
    Builtin_SetReal(result, -1);
    if (!ArgCount(argc, 1, "sequence_get_tracks() - wrong number of arguments")) return;
    if (CSequence* s = SequenceArg(args, 0)) SetIntArray(result, TrackIds(s->firstTrack));
}

BUILTIN(F_sequence_get_objects) {
    Builtin_SetReal(result, -1);
    if (!ArgCount(argc, 1, "sequence_get_objects() - wrong number of arguments")) return;
    if (CSequence* s = SequenceArg(args, 0)) SetIntArray(result, Sequence_GetObjects(s));
}

// Playback installs the routine that replaces the objects; on its own this
// one only checks the arguments.
BUILTIN(F_sequence_instance_override_object) { SequenceBuiltins_OverrideTarget(argc, args, result); }

BUILTIN(F_sequence_keyframe_new) {
    Builtin_SetReal(result, -1);
    if (!ArgCount(argc, 1, "sequencekeyframe_new() - requires a type parameter")) return;
    const int32_t type = Arg_GetInt32(args, 0);
    if (!KeyType_IsValid(type)) {
        Error_Raise("Unsupported keyframe type");
        return;
    }
    SetObject(result, new CKeyframe((KeyType)type));
}

BUILTIN(F_sequence_keyframedata_new) {
    Builtin_SetReal(result, -1);
    if (!ArgCount(argc, 1, "sequencekeyframedata_new() - requires a type parameter")) return;
    const int32_t type = Arg_GetInt32(args, 0);
    if (!KeyType_IsValid(type)) {
        Error_Raise("Unsupported keyframe type");
        return;
    }
    SetObject(result, new CTrackKeyBase((KeyType)type));
}

BUILTIN(F_sequence_track_new) {
    Builtin_SetReal(result, -1);
    if (!ArgCount(argc, 1, "sequencetrack_new() - requires a type parameter")) return;
    CSequenceTrack* t = Track_Create(Arg_GetInt32(args, 0));
    if (!t) {
        Error_Raise("Unsupported track type");
        return;
    }
    SetObject(result, t);
}

// ---- Tracks ----

BUILTIN(F_sequence_track_get_name) {
    Builtin_SetReal(result, -1);
    if (!ArgCount(argc, 1, "sequence_track_get_name() - wrong number of arguments")) return;
    if (CSequenceTrack* t = TrackArg(args, 0)) SetText(result, t->name);
}

BUILTIN(F_sequence_track_get_type) {
    Builtin_SetReal(result, -1);
    if (!ArgCount(argc, 1, "sequence_track_get_type() - wrong number of arguments")) return;
    if (CSequenceTrack* t = TrackArg(args, 0)) Builtin_SetReal(result, t->type);
}

BUILTIN(F_sequence_track_get_animcurves) {
    Builtin_SetReal(result, -1);
    if (!ArgCount(argc, 1, "sequence_track_get_animcurves() - wrong number of arguments")) return;
    CSequenceTrack* t = TrackArg(args, 0);
    if (!t) return;
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < t->ownedCurveCount; ++i)
        if (t->ownedCurves[i]) ids.push_back(t->ownedCurves[i]->index);
    SetIntArray(result, ids);
}

BUILTIN(F_sequence_track_get_numkeyframes) {
    Builtin_SetReal(result, 0);
    if (!ArgCount(argc, 1, "sequence_track_get_numkeyframes() - wrong number of arguments")) return;
    if (CSequenceTrack* t = TrackArg(args, 0)) Builtin_SetReal(result, Track_GetKeyframeCount(t));
}

BUILTIN(F_sequence_track_get_tracks) {
    Builtin_SetReal(result, 0);
    if (!ArgCount(argc, 1, "sequence_track_get_numkeyframes() - wrong number of arguments")) return;
    if (CSequenceTrack* t = TrackArg(args, 0)) SetIntArray(result, TrackIds(t->firstChild));
}

// The curve a real key names: the track's own curve of that number when the
// key marks it embedded, else the curve table's; -1 when there is none.
int32_t KeyCurveIndex(CSequenceTrack* track, const CTrackKeyBase* key) {
    if (key->curveIndex < 0) return -1;
    const CAnimCurve* c =
        key->hasEmbeddedCurve ? Track_FindOwnedCurve(track, key->curveIndex) : AnimCurve_GetByIndex(key->curveIndex);
    return c ? key->curveIndex : -1;
}

BUILTIN(F_sequence_track_get_keyframe) {
    Builtin_SetReal(result, -1);
    if (!ArgCount(argc, 2, "sequence_track_get_keyframe() - wrong number of arguments")) return;
    const int32_t index = Arg_GetInt32(args, 1);
    CSequenceTrack* t = TrackArg(args, 0);
    if (index < 0 || !t || index >= Track_GetKeyframeCount(t)) return;
    CKeyframeStore* store = Track_GetEffectiveStore(t);
    CKeyframe* k = store ? store->keyframes[index] : nullptr;
    // A keyframe without a channel value has nothing to report beyond its
    // position: it gives no map, like an empty slot.
    const CTrackKeyBase* v = k ? k->FirstChannel() : nullptr;
    if (!v) return;
    std::vector<DsMapEntryInit> e = {{"key", k->frame, nullptr},
                                     {"length", k->length, nullptr},
                                     {"stretch", k->stretch ? 1.0 : 0.0, nullptr},
                                     {"disabled", k->disabled ? 1.0 : 0.0, nullptr}};
    switch (t->type) {
    case TRACK_GRAPHIC: e.push_back({"sprite_index", (double)v->spriteIndex, nullptr}); break;
    case TRACK_AUDIO:
        e.push_back({"sound_index", (double)v->soundIndex, nullptr});
        e.push_back({"emitter_index", (double)v->emitterIndex, nullptr});
        e.push_back({"mode", (double)v->playbackMode, nullptr});
        break;
    case TRACK_REAL:
        e.push_back({"value", v->value, nullptr});
        e.push_back({"curve_index", (double)KeyCurveIndex(t, v), nullptr});
        break;
    case TRACK_COLOUR: e.push_back({"value", (double)v->color, nullptr}); break;
    case TRACK_BOOL: e.push_back({"value", v->boolValue ? 1.0 : 0.0, nullptr}); break;
    case TRACK_STRING: e.push_back({"value", 0, v->text ? v->text : ""}); break;
    case TRACK_SEQUENCE: e.push_back({"sequence_index", (double)v->sequence, nullptr}); break;
    case TRACK_INSTANCE: e.push_back({"object_index", (double)v->objectIndex, nullptr}); break;
    case TRACK_TEXT:
        e.push_back({"text", 0, v->text ? v->text : ""});
        e.push_back({"wrap", v->wrap ? 1.0 : 0.0, nullptr});
        e.push_back({"alignmentV", (double)((v->alignment >> 8) & 0xFF), nullptr});
        e.push_back({"alignmentH", (double)(v->alignment & 0xFF), nullptr});
        e.push_back({"font_index", (double)v->fontIndex, nullptr});
        break;
    default: return;
    }
    Builtin_SetReal(result, DsMap_CreateWithEntries((int32_t)e.size(), e.data()));
}

}  // namespace

void Sequence_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"animcurve_create", F_animcurve_create, 0},
        {"animcurve_destroy", F_animcurve_destroy, 1},
        {"animcurve_exists", F_animcurve_exists, 1},
        {"animcurve_get", F_animcurve_get, 1},
        {"animcurve_get_channel", F_animcurve_get_channel, 2},
        {"animcurve_get_channel_index", F_animcurve_get_channel_index, 2},
        {"animcurve_channel_evaluate", F_animcurve_channel_evaluate, 2},
        {"animcurve_channel_new", F_animcurve_channel_new, 0},
        {"animcurve_point_new", F_animcurve_point_new, 0},
        {"sequence_create", F_sequence_create, 0},
        {"sequence_destroy", F_sequence_destroy, 1},
        {"sequence_exists", F_sequence_exists, 1},
        {"sequence_get", F_sequence_get, 1},
        {"sequence_length", F_sequence_length, 2},
        {"sequence_get_length", F_sequence_get_length, 1},
        {"sequence_fps", F_sequence_fps, 2},
        {"sequence_get_fps", F_sequence_get_fps, 1},
        {"sequence_loopmode", F_sequence_loopmode, 2},
        {"sequence_get_loopmode", F_sequence_get_loopmode, 1},
        {"sequence_name", F_sequence_name, 2},
        {"sequence_get_name", F_sequence_get_name, 1},
        {"sequence_get_tracks", F_sequence_get_tracks, 1},
        {"sequence_get_objects", F_sequence_get_objects, 1},
        {"sequence_instance_override_object", F_sequence_instance_override_object, 3},
        {"sequence_keyframe_new", F_sequence_keyframe_new, 1},
        {"sequence_keyframedata_new", F_sequence_keyframedata_new, 1},
        {"sequence_track_new", F_sequence_track_new, 1},
        {"sequence_track_get_name", F_sequence_track_get_name, 1},
        {"sequence_track_get_type", F_sequence_track_get_type, 1},
        {"sequence_track_get_animcurves", F_sequence_track_get_animcurves, 1},
        {"sequence_track_get_numkeyframes", F_sequence_track_get_numkeyframes, 1},
        {"sequence_track_get_tracks", F_sequence_track_get_tracks, 1},
        {"sequence_track_get_keyframe", F_sequence_track_get_keyframe, 2},
    };
    Function_AddTable(kBuiltins);
}
