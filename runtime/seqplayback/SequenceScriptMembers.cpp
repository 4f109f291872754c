// The script members of evaluation nodes ("SequenceEvalNode") and sequence
// instances ("SequenceInstance"): reads, writes and their errors.
#include <cmath>
#include <vector>

#include "runtime/core/Console.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/seqplayback/SeqPlayback.h"
#include "runtime/sequences/NativeMembers.h"
#include "runtime/sequences/SequenceTable.h"
#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/GC.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Variable.h"
#include "runtime/values/WeakRef.h"

namespace {

using namespace seq_members;

#define GETTER(fn) RValue* fn(QVObjectBase* self, QVObjectBase*, RValue* result, int argc, RValue** args)
#define SETTER(fn) RValue* fn(QVObjectBase* self, QVObjectBase*, RValue* result, int argc, RValue** args)

void SetReal(RValue* r, double v) { *r = RValue_Real(v); }
TrackEvalNode* Node(QVObjectBase* o) {
    return o && o->objectKind == OBJECT_KIND_TRACK_EVAL_NODE ? static_cast<TrackEvalNode*>(o) : nullptr;
}
CSequenceInstance* Instance(QVObjectBase* o) {
    return o && o->objectKind == OBJECT_KIND_SEQUENCE_INSTANCE ? static_cast<CSequenceInstance*>(o) : nullptr;
}
const RValue* Value(int argc, RValue** args) { return argc >= 1 && args && args[0] ? args[0] : nullptr; }

void ListRead(RValue* r, const std::vector<QVObjectBase*>& list, int32_t index) {
    if (index == ARRAY_INDEX_WHOLE) {
        RValue_SetNewArray(r, (int32_t)list.size());
        for (size_t i = 0; i < list.size(); ++i) SetObject(Array_GetWritableElement(r, (int32_t)i), list[i]);
        return;
    }
    if (index < 0 || index >= (int32_t)list.size()) {
        Error_Raise("trying to access index %d from an array with %d elements", index, (int32_t)list.size());
        return;
    }
    SetObject(r, list[(size_t)index]);
}
std::vector<QVObjectBase*> Siblings(TrackEvalNode* first) {
    std::vector<QVObjectBase*> out;
    for (TrackEvalNode* n = first; n; n = n->nextSibling) out.push_back(n);
    return out;
}

// ---- Nodes ---------------------------------------------------------------------------

void RebuildMatrix(TrackEvalNode* n) {
    for (int i = 0; i < 16; ++i) n->matrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    TrackEvalNode_BuildLocalMatrix(n->matrix, n->posx, n->posy, n->scalex, n->scaley, n->rotation, n->xorigin,
                                   n->yorigin);
}

// A float field: read; write rounds to f32 and then applies the follow-up.
#define NODE_FLOAT(name, field, after)                                         \
    GETTER(Get_##name) {                                                        \
        TrackEvalNode* n = Node(self);                                          \
        if (!n || !Whole(GetIndex(argc, args))) return result;                  \
        SetReal(result, n->field);                                              \
        return result;                                                          \
    }                                                                           \
    SETTER(Set_##name) {                                                        \
        TrackEvalNode* n = Node(self);                                          \
        const RValue* v = Value(argc, args);                                    \
        if (!n || !v || !Whole(SetIndex(args))) return result;            \
        n->field = (float)RValue_ToReal(v);                                     \
        after;                                                                  \
        return result;                                                          \
    }
NODE_FLOAT(posx, posx, RebuildMatrix(n))
NODE_FLOAT(posy, posy, RebuildMatrix(n))
NODE_FLOAT(rotation, rotation, RebuildMatrix(n))
NODE_FLOAT(scalex, scalex, RebuildMatrix(n))
NODE_FLOAT(scaley, scaley, RebuildMatrix(n))
NODE_FLOAT(xorigin, xorigin, (n->overrideFlags |= NODE_OVERRIDE_XORIGIN, RebuildMatrix(n)))
NODE_FLOAT(yorigin, yorigin, (n->overrideFlags |= NODE_OVERRIDE_YORIGIN, RebuildMatrix(n)))
NODE_FLOAT(gain, gain, (void)0)
NODE_FLOAT(pitch, pitch, (void)0)
NODE_FLOAT(falloff, falloff, (void)0)
NODE_FLOAT(imageindex, imageindex, n->overrideFlags |= NODE_OVERRIDE_IMAGEINDEX)
NODE_FLOAT(imagespeed, imagespeed, n->overrideFlags |= NODE_OVERRIDE_IMAGESPEED)

GETTER(Get_matrix) {
    TrackEvalNode* n = Node(self);
    if (!n) return result;
    const int32_t index = GetIndex(argc, args);
    if (index == ARRAY_INDEX_WHOLE) {
        RValue_SetNewArray(result, 16);
        for (int32_t i = 0; i < 16; ++i) *Array_GetWritableElement(result, i) = RValue_Real(n->matrix[i]);
    } else if (index < 0 || index > 15) {
        Error_Raise("trying to access index %d from an array with 16 elements", index);
    } else {
        SetReal(result, n->matrix[index]);
    }
    return result;
}
SETTER(Set_matrix) {
    TrackEvalNode* n = Node(self);
    const RValue* v = Value(argc, args);
    if (!n || !v) return result;
    const int32_t index = SetIndex(args);
    if (index == ARRAY_INDEX_WHOLE) {
        const RefDynamicArrayOfRValue* a = RValue_Kind(*v) == VALUE_ARRAY ? v->arr : nullptr;
        if (!a || !a->elements || a->length != 16) {
            Error_Raise("Invalid array passed to matrix property");
            return result;
        }
        for (int32_t i = 0; i < 16; ++i) n->matrix[i] = (float)RValue_ToReal(&a->elements[i]);
    } else {
        if ((uint32_t)index > 15) {
            Error_Raise("Trying to access index %d from an array with 16 elements", index);
            return result;
        }
        n->matrix[index] = (float)RValue_ToReal(v);
    }
    n->paramMask |= PARAM_ROTATION | PARAM_POSITION | PARAM_SCALE;
    return result;
}

// Colours read and written as [alpha, red, green, blue].
constexpr int kOrder[4] = {3, 0, 1, 2};
RValue* ReadColour(const float* c, RValue* result, int argc, RValue** args) {
    const int32_t index = GetIndex(argc, args);
    if (index == ARRAY_INDEX_WHOLE) {
        RValue_SetNewArray(result, 4);
        for (int32_t i = 0; i < 4; ++i) *Array_GetWritableElement(result, i) = RValue_Real(c[kOrder[i]]);
    } else if ((uint32_t)index > 3) {
        Error_Raise("trying to access index %d from an array with 4 elements", index);
    } else {
        SetReal(result, c[kOrder[index]]);
    }
    return result;
}
void WriteColour(TrackEvalNode* n, float* c, uint32_t bit, const char* message, int argc, RValue** args) {
    const RValue* v = Value(argc, args);
    if (!v) return;
    const int32_t index = SetIndex(args);
    if (index != ARRAY_INDEX_WHOLE) {
        if ((uint32_t)index > 3) {
            Error_Raise("Trying to access index %d from an array with 4 elements", index);
            return;
        }
        c[kOrder[index]] = (float)RValue_ToReal(v);
        return;
    }
    if (RValue_Kind(*v) == VALUE_ARRAY) {
        const RefDynamicArrayOfRValue* a = v->arr;
        if (!a || !a->elements || a->length != 4) {
            Error_RaiseText(message);
            return;
        }
        for (int32_t i = 0; i < 4; ++i) c[kOrder[i]] = (float)RValue_ToReal(&a->elements[i]);
    } else {
        const uint32_t word = (uint32_t)RValue_ToInt32(v);
        c[3] = (float)(((word >> 24) & 0xFF) / 255.0);
        c[0] = (float)(((word >> 16) & 0xFF) / 255.0);
        c[1] = (float)(((word >> 8) & 0xFF) / 255.0);
        c[2] = (float)((word & 0xFF) / 255.0);
    }
    n->paramMask |= bit;
}
GETTER(Get_colormultiply) {
    TrackEvalNode* n = Node(self);
    return n ? ReadColour(n->colormultiply, result, argc, args) : result;
}
SETTER(Set_colormultiply) {
    if (TrackEvalNode* n = Node(self))
        WriteColour(n, n->colormultiply, PARAM_BLEND_MULTIPLY, "Invalid array passed to colorMultiply property", argc,
                    args);
    return result;
}
GETTER(Get_coloradd) {
    TrackEvalNode* n = Node(self);
    return n ? ReadColour(n->coloradd, result, argc, args) : result;
}
SETTER(Set_coloradd) {
    if (TrackEvalNode* n = Node(self))
        WriteColour(n, n->coloradd, PARAM_BLEND_ADD, "Invalid array passed to colorAdd property", argc, args);
    return result;
}

int32_t TrackType(const TrackEvalNode* n) { return n->track ? n->track->type : 0; }

#define NODE_KIND_INT(name, type, field, other)                                \
    GETTER(Get_##name) {                                                        \
        TrackEvalNode* n = Node(self);                                          \
        if (!n || !Whole(GetIndex(argc, args))) return result;                  \
        SetReal(result, TrackType(n) == (type) ? n->field : (other));           \
        return result;                                                          \
    }
NODE_KIND_INT(spriteIndex, TRACK_GRAPHIC, spriteIndex, -1)
NODE_KIND_INT(emitterIndex, TRACK_AUDIO, emitterIndex, -1)
NODE_KIND_INT(soundIndex, TRACK_AUDIO, soundIndex, -1)
NODE_KIND_INT(instanceID, TRACK_INSTANCE, instanceID, -4)
NODE_KIND_INT(sequenceID, TRACK_SEQUENCE, sequenceID, -1)

GETTER(Get_sequence) {
    TrackEvalNode* n = Node(self);
    if (!n || !Whole(GetIndex(argc, args))) return result;
    if (TrackType(n) == TRACK_SEQUENCE && n->sequence) SetObject(result, n->sequence);
    else SetReal(result, -1);
    return result;
}

#define NODE_TEXT(name, field, bit)                                            \
    GETTER(Get_##name) {                                                        \
        TrackEvalNode* n = Node(self);                                          \
        if (!n || !Whole(GetIndex(argc, args))) return result;                  \
        SetReal(result, TrackType(n) == TRACK_TEXT ? n->field : -1.0f);         \
        return result;                                                          \
    }                                                                           \
    SETTER(Set_##name) {                                                        \
        TrackEvalNode* n = Node(self);                                          \
        const RValue* v = Value(argc, args);                                    \
        if (!n || !v || TrackType(n) != TRACK_TEXT) return result;              \
        if (!Whole(SetIndex(args))) return result;                        \
        n->field = (float)RValue_ToReal(v);                                     \
        n->paramMask |= (bit);                                                  \
        return result;                                                          \
    }
NODE_TEXT(frameSizeX, frameSizeX, PARAM_FRAME_SIZE)
NODE_TEXT(frameSizeY, frameSizeY, PARAM_FRAME_SIZE)
NODE_TEXT(characterSpacing, characterSpacing, PARAM_CHARACTER_SPACING)
NODE_TEXT(lineSpacing, lineSpacing, PARAM_LINE_SPACING)
NODE_TEXT(paragraphSpacing, paragraphSpacing, PARAM_PARAGRAPH_SPACING)

GETTER(Get_track) {
    TrackEvalNode* n = Node(self);
    if (!n || !Whole(GetIndex(argc, args))) return result;
    if (n->track) SetObject(result, n->track);
    else SetReal(result, -1);
    return result;
}
GETTER(Get_parent) {
    TrackEvalNode* n = Node(self);
    if (!n || !Whole(GetIndex(argc, args))) return result;
    if (n->parent) SetObject(result, n->parent);
    else SetReal(result, -1);
    return result;
}
GETTER(Get_nodeActiveTracks) {
    if (TrackEvalNode* n = Node(self)) ListRead(result, Siblings(n->firstChild), GetIndex(argc, args));
    return result;
}

// ---- Instances -----------------------------------------------------------------------

GETTER(Get_instSequence) {
    CSequenceInstance* i = Instance(self);
    if (!i || !Whole(GetIndex(argc, args))) return result;
    if (CSequence* s = Sequence_GetByIndex(i->sequence)) SetObject(result, s);
    else SetReal(result, i->sequence);
    return result;
}
SETTER(Set_instSequence) {
    CSequenceInstance* i = Instance(self);
    const RValue* v = Value(argc, args);
    if (!i || !v || !Whole(SetIndex(args))) return result;
    int32_t index = -1;
    if (RValue_Kind(*v) == VALUE_OBJECT) {
        if (!v->obj) {
            DebugConsole.Output("sequence property - invalid sequence specified\n");
            return result;
        }
        if (v->obj->objectKind != OBJECT_KIND_SEQUENCE) {
            DebugConsole.Output("sequence property - specified object is not a sequence\n");
            return result;
        }
        index = static_cast<CSequence*>(v->obj)->index;
    } else {
        index = RValue_ToInt32(v);
        if (!Sequence_GetByIndex(index)) {
            DebugConsole.Output("sequence property - specified sequence does not exist\n");
            return result;
        }
    }
    i->sequence = index;
    if (CSequence* s = Sequence_GetByIndex(index)) GC_WriteBarrier(i, s);
    DebugConsole.Output("setting sequence ID %d!!!\n", index);
    return result;
}

#define INST_FLOAT_GET(name, expr)                                             \
    GETTER(Get_##name) {                                                        \
        CSequenceInstance* i = Instance(self);                                  \
        if (!i || !Whole(GetIndex(argc, args))) return result;                  \
        SetReal(result, (expr));                                                \
        return result;                                                          \
    }
#define INST_FLOAT_SET(name, body)                                             \
    SETTER(Set_##name) {                                                        \
        CSequenceInstance* i = Instance(self);                                  \
        const RValue* v = Value(argc, args);                                    \
        if (!i || !v || !Whole(SetIndex(args))) return result;            \
        float f = (float)RValue_ToReal(v);                                      \
        body;                                                                   \
        return result;                                                          \
    }
INST_FLOAT_GET(headPosition, i->headPosition)
INST_FLOAT_SET(headPosition, {
    if (!(f > 0)) f = 0;
    if (CSequence* s = Sequence_GetByIndex(i->sequence); s && !(f < s->length)) f = s->length;
    i->headPosition = i->previousHeadPosition = f;
})
INST_FLOAT_GET(headDirection, i->headDirection)
INST_FLOAT_SET(headDirection, {
    if (f > 0) i->headDirection = 1;
    else if (f < 0) i->headDirection = -1;
})
INST_FLOAT_GET(speedScale, i->speedScale)
INST_FLOAT_SET(speedScale, i->speedScale = f)
INST_FLOAT_GET(volume, i->volume)
INST_FLOAT_SET(volume, i->volume = f > 0 ? f : 0)
INST_FLOAT_GET(paused, i->paused ? 1 : 0)
INST_FLOAT_GET(finished, i->finished ? 1 : 0)
INST_FLOAT_GET(asyncLoad, g_SeqPlaybackUpcalls.asyncLoad ? g_SeqPlaybackUpcalls.asyncLoad() : -1)
INST_FLOAT_GET(eventData, g_SeqPlaybackUpcalls.eventData ? g_SeqPlaybackUpcalls.eventData() : -1)

GETTER(Get_instActiveTracks) {
    if (CSequenceInstance* i = Instance(self)) ListRead(result, Siblings(i->firstNode), GetIndex(argc, args));
    return result;
}

bool PlaysInstance(CLayerElement* e, const CSequenceInstance* i) {
    return e && e->kind == LAYER_ELEMENT_SEQUENCE && static_cast<CLayerSequenceElement*>(e)->instanceId == i->id;
}

GETTER(Get_elementID) {
    CSequenceInstance* i = Instance(self);
    if (!i || !Whole(GetIndex(argc, args))) return result;
    SetReal(result, -1);
    CRoom* room = g_RunRoom;
    if (!room) {
        i->elementIDCache = -1;
        return result;
    }
    if (i->elementIDCache != -1 && PlaysInstance(Layer_FindElement(room, i->elementIDCache), i)) {
        SetReal(result, i->elementIDCache);
        return result;
    }
    i->elementIDCache = -1;
    for (CLayer* l = room->firstLayer; l; l = l->next)
        for (CLayerElement* e = l->elements.first; e; e = e->next)
            if (PlaysInstance(e, i)) {
                i->elementIDCache = e->id;
                SetReal(result, e->id);
                return result;
            }
    return result;
}

#define RO(name) {#name, (void*)Get_##name, nullptr}
#define RW(name) {#name, (void*)Get_##name, (void*)Set_##name}
const NativeProperty kNodeMembers[] = {
    RW(posx), RW(posy), RW(rotation), RW(scalex), RW(scaley), RW(xorigin), RW(yorigin), RW(gain), RW(pitch),
    RW(falloff), RW(imageindex), RW(imagespeed), RW(matrix), RW(colormultiply),
    {"colourmultiply", (void*)Get_colormultiply, (void*)Set_colormultiply}, RW(coloradd),
    {"colouradd", (void*)Get_coloradd, (void*)Set_coloradd}, RO(spriteIndex), RO(emitterIndex), RO(soundIndex),
    RO(instanceID), RO(sequenceID), RO(sequence), RW(frameSizeX), RW(frameSizeY), RW(characterSpacing),
    RW(lineSpacing), RW(paragraphSpacing), RO(track), RO(parent),
    {"activeTracks", (void*)Get_nodeActiveTracks, nullptr},
};
const NativeProperty kInstanceMembers[] = {
    {"sequence", (void*)Get_instSequence, (void*)Set_instSequence},
    RW(headPosition), RW(headDirection), RW(speedScale), RW(volume), RO(paused), RO(finished),
    {"activeTracks", (void*)Get_instActiveTracks, nullptr}, RO(elementID),
    {"async_load", (void*)Get_asyncLoad, nullptr}, {"event_data", (void*)Get_eventData, nullptr},
};

QVObjectBase* g_NodePrototype = nullptr;
QVObjectBase* g_InstancePrototype = nullptr;


}  // namespace

void SequenceEvalNode_InitMembers(TrackEvalNode* node) {
    Register(node, &g_NodePrototype, "SequenceEvalNode", "SequenceEvalNodePrototype", kNodeMembers);
}

void SequenceInstance_InitMembers(CSequenceInstance* inst) {
    Register(inst, &g_InstancePrototype, "SequenceInstance", "SequenceInstancePrototype", kInstanceMembers);
}
