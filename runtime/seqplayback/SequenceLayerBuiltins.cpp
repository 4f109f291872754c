// layer_sequence_* and sequence_instance_exists: sequence elements of room
// layers as scripts see them.
#include <cmath>

#include "runtime/core/Console.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/seqplayback/SeqPlayback.h"
#include "runtime/sequences/SequenceBuiltins.h"
#include "runtime/sequences/SequenceTable.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/GC.h"

namespace {

bool CountIs(int argc, int expected, const char* name) {
    if (argc == expected) return true;
    Error_Raise("%s() - wrong number of arguments", name);
    return false;
}

void SetReal(RValue* result, double value) { *result = RValue_Real(value); }
void SetObject(RValue* r, QVObjectBase* o) { RValue_SetObject(r, o); }

CLayerSequenceElement* FindElement(const RValue* args) {
    CRoom* room = Layer_GetTargetRoom();
    if (!room) return nullptr;
    CLayerElement* e = Layer_FindElement(room, Arg_GetInt32(args, 0));
    return e && e->kind == LAYER_ELEMENT_SEQUENCE ? static_cast<CLayerSequenceElement*>(e) : nullptr;
}

// Setter family: a missing element is reported on the debug console.
CLayerSequenceElement* FindForSetter(const RValue* args, const char* name) {
    CLayerSequenceElement* e = FindElement(args);
    if (!e) DebugConsole.Output("%s() - invalid sequence element specified", name);
    return e;
}

CSequenceInstance* FindInstance(const RValue* args) {
    CLayerSequenceElement* e = FindElement(args);
    return e ? SequenceInstance_Get(e->instanceId) : nullptr;
}

// A sequence named by index, name or sequence struct; -1 none.
int32_t SequenceFromValue(const RValue* v) {
    const uint32_t kind = RValue_Kind(*v);
    if (kind == VALUE_STRING) return Sequence_FindIndexByName(Arg_GetString(v, 0));
    if (kind == VALUE_OBJECT) {
        QVObjectBase* o = v->obj;
        return o && o->objectKind == OBJECT_KIND_SEQUENCE ? static_cast<CSequence*>(o)->index : -1;
    }
    const int32_t index = RValue_ToInt32(v);
    return Sequence_IndexExists(index) ? index : -1;
}

BUILTIN(F_layer_sequence_create) {
    SetReal(result, -1);
    if (!CountIs(argc, 4, "layer_sequence_create")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = room ? Layer_FromValue(room, &args[0]) : nullptr;
    if (!layer) {
        Error_Raise("layer_sequence_create() - could not find specified layer in current room");
        return;
    }
    const int32_t seq = SequenceFromValue(&args[3]);
    if (seq < 0) {
        Error_Raise("layer_sequence_create() - couldn't find specified sequence\n");
        return;
    }
    CLayerSequenceElement* e = LayerElement_AllocSequence();
    if (!e) return;
    e->x = Arg_GetFloat(args, 1), e->y = Arg_GetFloat(args, 2);
    e->sequenceIndex = seq;
    SetReal(result, Layer_AddElement(room, layer, e, room == g_RunRoom));
}

BUILTIN(F_layer_sequence_destroy) {
    SetReal(result, -1);
    if (!CountIs(argc, 1, "layer_sequence_destroy")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (!room) return;
    if (CSequenceInstance* inst = FindInstance(args)) SequenceInstance_PerformEvent(inst, 1, 0);
    Layer_DestroyElement(room, Arg_GetInt32(args, 0), true, false);
}

BUILTIN(F_layer_sequence_exists) {
    SetReal(result, 0);
    if (!CountIs(argc, 2, "layer_sequence_exists")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = room ? Layer_FromValue(room, &args[0]) : nullptr;
    if (!layer) return;
    const int32_t id = Arg_GetInt32(args, 1);
    for (CLayerElement* e = layer->elements.first; e; e = e->next)
        if (e->id == id) return SetReal(result, e->kind == LAYER_ELEMENT_SEQUENCE ? 1 : 0);
}

#define SEQ_SETTER(fn, name, bit, stmt)                                   \
    BUILTIN(fn) {                                                           \
        SetReal(result, -1);                                                \
        if (!CountIs(argc, 2, name)) return;                                \
        if (CLayerSequenceElement* e = FindForSetter(args, name)) {         \
            stmt;                                                           \
            e->dirty |= bit;                                                \
        }                                                                   \
    }
SEQ_SETTER(F_layer_sequence_x, "layer_sequence_x", SEQUENCE_DIRTY_POSITION, e->x = Arg_GetFloat(args, 1))
SEQ_SETTER(F_layer_sequence_y, "layer_sequence_y", SEQUENCE_DIRTY_POSITION, e->y = Arg_GetFloat(args, 1))
SEQ_SETTER(F_layer_sequence_xscale, "layer_sequence_xscale", SEQUENCE_DIRTY_SCALE, e->xscale = Arg_GetFloat(args, 1))
SEQ_SETTER(F_layer_sequence_yscale, "layer_sequence_yscale", SEQUENCE_DIRTY_SCALE, e->yscale = Arg_GetFloat(args, 1))
SEQ_SETTER(F_layer_sequence_angle, "layer_sequence_angle", SEQUENCE_DIRTY_ANGLE, e->angle = Arg_GetFloat(args, 1))

#define SEQ_GETTER(fn, name, expr)                                        \
    BUILTIN(fn) {                                                           \
        SetReal(result, -1);                                                \
        if (!CountIs(argc, 1, name)) return;                                \
        if (CLayerSequenceElement* e = FindElement(args)) SetReal(result, (double)(expr)); \
    }
SEQ_GETTER(F_layer_sequence_get_x, "layer_sequence_get_x", e->x)
SEQ_GETTER(F_layer_sequence_get_y, "layer_sequence_get_y", e->y)
SEQ_GETTER(F_layer_sequence_get_xscale, "layer_sequence_get_xscale", e->xscale)
SEQ_GETTER(F_layer_sequence_get_yscale, "layer_sequence_get_yscale", e->yscale)
SEQ_GETTER(F_layer_sequence_get_angle, "layer_sequence_get_angle", e->angle)

BUILTIN(F_layer_sequence_headpos) {
    SetReal(result, -1);
    if (!CountIs(argc, 2, "layer_sequence_headpos")) return;
    CLayerSequenceElement* e = FindElement(args);
    CSequenceInstance* inst = e ? SequenceInstance_Get(e->instanceId) : nullptr;
    if (!inst) return;
    float pos = Arg_GetFloat(args, 1);
    if (!(pos > 0)) pos = 0;
    if (CSequence* seq = Sequence_GetByIndex(inst->sequence); seq && !(pos < seq->length)) pos = seq->length;
    if (inst->headPosition == pos && inst->previousHeadPosition == pos) return;
    inst->headPosition = inst->previousHeadPosition = pos;
    e->dirty |= SEQUENCE_DIRTY_HEADPOS;
}

#define SEQ_INSTANCE(fn, name, count, body)                               \
    BUILTIN(fn) {                                                           \
        SetReal(result, -1);                                                \
        if (!CountIs(argc, count, name)) return;                            \
        CSequenceInstance* inst = FindInstance(args);                       \
        if (!inst) return;                                                  \
        body;                                                               \
    }
SEQ_INSTANCE(F_layer_sequence_headdir, "layer_sequence_headdir", 2, {
    const double d = Arg_GetReal(args, 1);
    if (d > 0) inst->headDirection = 1.0f;
    else if (d < 0) inst->headDirection = -1.0f;
})
SEQ_INSTANCE(F_layer_sequence_speedscale, "layer_sequence_speedscale", 2, inst->speedScale = Arg_GetFloat(args, 1))
SEQ_INSTANCE(F_layer_sequence_pause, "layer_sequence_pause", 1, SequenceInstance_Pause(inst))
SEQ_INSTANCE(F_layer_sequence_play, "layer_sequence_play", 1, {
    SequenceInstance_Resume(inst);
    if (inst->finished) {
        if (inst->headDirection < 0) {
            if (CSequence* seq = Sequence_GetByIndex(inst->sequence))
                inst->headPosition = inst->previousHeadPosition = seq->length - 1;
        } else {
            inst->headPosition = inst->previousHeadPosition = 0;
        }
        inst->finished = false;
    }
})
SEQ_INSTANCE(F_layer_sequence_get_headpos, "layer_sequence_get_headpos", 1, SetReal(result, inst->headPosition))
SEQ_INSTANCE(F_layer_sequence_get_speedscale, "layer_sequence_get_speedscale", 1, SetReal(result, inst->speedScale))
SEQ_INSTANCE(F_layer_sequence_is_paused, "layer_sequence_is_paused", 1, SetReal(result, inst->paused ? 1 : 0))
SEQ_INSTANCE(F_layer_sequence_is_finished, "layer_sequence_is_finished", 1, SetReal(result, inst->finished ? 1 : 0))
SEQ_INSTANCE(F_layer_sequence_get_instance, "layer_sequence_get_instance", 1, SetObject(result, inst))
SEQ_INSTANCE(F_layer_sequence_get_length, "layer_sequence_get_length", 1, {
    if (CSequence* seq = Sequence_GetByIndex(inst->sequence)) SetReal(result, seq->length);
})
SEQ_INSTANCE(F_layer_sequence_get_sequence, "layer_sequence_get_sequence", 1, {
    if (CSequence* seq = Sequence_GetByIndex(inst->sequence)) SetObject(result, seq);
})

BUILTIN(F_layer_sequence_get_headdir) {
    SetReal(result, 1);
    if (!CountIs(argc, 1, "layer_sequence_get_headdir")) return;
    if (CSequenceInstance* inst = FindInstance(args)) SetReal(result, inst->headDirection);
}

BUILTIN(F_sequence_instance_exists) {
    *result = RValue_Bool(false);
    if (!CountIs(argc, 1, "sequence_instance_exists")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (!room) return;
    const int32_t index = Arg_GetInt32(args, 0);
    for (int32_t id : room->sequenceElements) {
        CLayerElement* e = Layer_FindElement(room, id);
        if (e && e->kind == LAYER_ELEMENT_SEQUENCE && static_cast<CLayerSequenceElement*>(e)->sequenceIndex == index)
            return void(*result = RValue_Bool(true));
    }
}

// The instance's keys of the given object (-3 every key) get the replacement
// object, or adopt the replacement instance (an id of 10000 or more), from
// the next synchronisation on.
BUILTIN(F_sequence_instance_override_object) {
    auto* inst = static_cast<CSequenceInstance*>(SequenceBuiltins_OverrideTarget(argc, args, result));
    if (!inst) return;
    CSequence* seq = Sequence_GetByIndex(inst->sequence);
    if (!seq) return;
    const int32_t object = Arg_GetInt32(args, 1), replacement = Arg_GetInt32(args, 2);
    // Creation events may raise: the sequence leaves the stack on every path.
    struct Pushed {
        explicit Pushed(CSequence* s) { SequenceEvalStack_Push(s); }
        ~Pushed() { SequenceEvalStack_Pop(); }
    } pushed(seq);
    SequenceInstance_SyncInstances(inst, seq->firstTrack, object, replacement, -1);
}

}  // namespace

void SeqPlayback_RegisterBuiltins() {
    static const BuiltinEntry entries[] = {
        {"layer_sequence_create", F_layer_sequence_create, 4},
        {"layer_sequence_destroy", F_layer_sequence_destroy, 1},
        {"layer_sequence_exists", F_layer_sequence_exists, 2},
        {"layer_sequence_x", F_layer_sequence_x, 2},
        {"layer_sequence_y", F_layer_sequence_y, 2},
        {"layer_sequence_xscale", F_layer_sequence_xscale, 2},
        {"layer_sequence_yscale", F_layer_sequence_yscale, 2},
        {"layer_sequence_angle", F_layer_sequence_angle, 2},
        {"layer_sequence_get_x", F_layer_sequence_get_x, 1},
        {"layer_sequence_get_y", F_layer_sequence_get_y, 1},
        {"layer_sequence_get_xscale", F_layer_sequence_get_xscale, 1},
        {"layer_sequence_get_yscale", F_layer_sequence_get_yscale, 1},
        {"layer_sequence_get_angle", F_layer_sequence_get_angle, 1},
        {"layer_sequence_headpos", F_layer_sequence_headpos, 2},
        {"layer_sequence_headdir", F_layer_sequence_headdir, 2},
        {"layer_sequence_speedscale", F_layer_sequence_speedscale, 2},
        {"layer_sequence_pause", F_layer_sequence_pause, 1},
        {"layer_sequence_play", F_layer_sequence_play, 1},
        {"layer_sequence_get_headpos", F_layer_sequence_get_headpos, 1},
        {"layer_sequence_get_headdir", F_layer_sequence_get_headdir, 1},
        {"layer_sequence_get_speedscale", F_layer_sequence_get_speedscale, 1},
        {"layer_sequence_get_length", F_layer_sequence_get_length, 1},
        {"layer_sequence_is_paused", F_layer_sequence_is_paused, 1},
        {"layer_sequence_is_finished", F_layer_sequence_is_finished, 1},
        {"layer_sequence_get_instance", F_layer_sequence_get_instance, 1},
        {"layer_sequence_get_sequence", F_layer_sequence_get_sequence, 1},
        {"sequence_instance_exists", F_sequence_instance_exists, 1},
    };
    Function_AddTable(entries);
    // Registered with the other sequence_* builtins when they came first;
    // playback does the work.
    const char* override = "sequence_instance_override_object";
    if (Function_Find(override) >= 0) Function_SetRoutine(override, F_sequence_instance_override_object);
    else Function_Add(override, F_sequence_instance_override_object, 3, 0);
}
