// The layouts of live runtime data in replies: values, variables, instance
// snapshots, data-structure pages, and the commands that send them.
#include <cstring>

#include "runtime/core/Console.h"
#include "runtime/core/GameHeaderRecord.h"
#include "runtime/core/Support_Various.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/debugger/DebugInternal.h"
#include "runtime/debugger/RemoteDebugger.h"
#include "runtime/interpreter/VMDebugger.h"
#include "runtime/interpreter/VMInternal.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/Room.h"
#include "runtime/values/Array.h"
#include "runtime/values/GC.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Target.h"
#include "runtime/values/Variable.h"

// ---- Values ----------------------------------------------------------------------------

namespace {

// Structs are named to the host by their registry slot and creation cycle,
// never by their address; 0 for an object outside the registry.
uint64_t ObjectHandle(const QVObjectBase* o) {
    if (!o || o->registrySlot < 0) return 0;
    return (uint64_t)o->creationCycle << 32 | (uint32_t)(o->registrySlot + 1);
}

QVObjectBase* ObjectOfHandle(uint64_t handle) {
    int64_t slot = (int64_t)(handle & 0xFFFFFFFFu) - 1;
    if (slot < 0 || slot >= Registry_Capacity()) return nullptr;
    QVObjectBase* o = Registry_Get((int32_t)slot);
    return o && o->creationCycle == (uint32_t)(handle >> 32) ? o : nullptr;
}

}  // namespace

void Debug_WriteValue(DebugReply& reply, const RValue* v) {
    reply.U32(v->kind);
    if (v->kind & 0x0F000000u) return;
    switch (v->kind & 0x0FFFFFFFu) {
        case VALUE_REAL:
        case VALUE_BOOL:
            reply.F64(v->real);
            break;
        case VALUE_STRING:
            reply.Text(v->str ? SharedString_Text(v->str) : nullptr);
            break;
        case VALUE_ARRAY:
            reply.U64(0);  // arrays are not looked up by the host's handles
            break;
        case VALUE_PTR:
        case VALUE_INT64:
        case VALUE_REF:
            reply.U64((uint64_t)v->v64);
            break;
        case VALUE_OBJECT:
            reply.U64(ObjectHandle(v->obj));
            reply.S32(v->obj ? v->obj->objectKind : 0);
            break;
        case VALUE_INT32:
            reply.S32(v->v32);
            break;
        default:
            break;
    }
}

// ---- Variables -------------------------------------------------------------------------

namespace {

// A list whose count is patched when it is done.
struct CountedList {
    DebugReply& reply;
    int32_t at;
    uint32_t count = 0;
    explicit CountedList(DebugReply& r) : reply(r), at(r.Position()) { r.U32(0); }
    ~CountedList() { reply.PatchU32(at, count); }
};

void WriteGlobals(DebugReply& reply, bool wanted) {
    CountedList list(reply);
    if (!wanted || !g_GlobalObject || !g_GlobalObject->members) return;
    g_GlobalObject->members->ForEach([&](int32_t id, RValue* value) {
        if (!value || value->kind == VALUE_UNSET || id < 100000) return;
        if (RValue_Kind(*value) == VALUE_OBJECT && value->obj &&
            (value->obj->objectKind == OBJECT_KIND_METHOD || value->obj->objectKind == OBJECT_KIND_CONTAINER))
            return;
        reply.S32(id - 100000);
        Debug_WriteValue(reply, value);
        ++list.count;
    });
}

void WriteInstanceVariables(DebugReply& reply, QVObjectBase* o) {
    CountedList list(reply);
    if (!o || !o->members) return;
    o->members->ForEach([&](int32_t id, RValue* value) {
        if (!value || value->kind == VALUE_UNSET) return;
        if (id < g_Debug.knownNamesLimit) {
            reply.S32(id);
        } else {
            reply.S32(-1);
            reply.Text(Variable_GetName(-1, id));
        }
        Debug_WriteValue(reply, value);
        ++list.count;
    });
}

void WriteLocals(DebugReply& reply, QVObjectBase* locals, bool wanted) {
    CountedList list(reply);
    if (!wanted || !locals || !locals->members) return;
    locals->members->ForEach([&](int32_t id, RValue* value) {
        reply.S32(id);
        if (value) Debug_WriteValue(reply, value);
        else reply.U32(VALUE_UNSET);
        ++list.count;
    });
}

void WriteSelfOrOther(DebugReply& reply, QVObjectBase* o) {
    if (o && o->objectKind == OBJECT_KIND_INSTANCE) {
        reply.U32((uint32_t)Object_InstanceId(o));
        return;
    }
    reply.U32(0xFFFFFFFFu);
    RValue v = RValue_Unset();
    if (o) {
        v.kind = VALUE_OBJECT;
        v.obj = o;
    }
    Debug_WriteValue(reply, &v);
}

void WriteInstanceList(DebugReply& reply, bool wanted) {
    CountedList list(reply);
    if (!wanted || !g_RunRoom) return;
    for (CInstance* i = g_RunRoom->active.head; i; i = i->nextInRoom) {
        reply.U32((uint32_t)i->id);
        reply.U32((uint32_t)i->objectIndex);
        ++list.count;
    }
}

void WriteDsCounts(DebugReply& reply) {
    const int32_t kinds[6] = {DS_KIND_LIST, DS_KIND_STACK, DS_KIND_MAP, DS_KIND_QUEUE, DS_KIND_PRIORITY, DS_KIND_GRID};
    for (int32_t kind : kinds) {
        DsSlotTable* t = DsTable_Of(kind);
        reply.U32(t ? (uint32_t)t->count : 0);
    }
}

// The instance snapshot. Physics bodies are not read here: their 18 slots
// are written as zeros.
void WriteInstance(DebugReply& reply, CInstance* i) {
    reply.U32((uint32_t)i->id);
    reply.U32((uint32_t)i->objectIndex);
    for (float f : {i->x, i->y, i->direction, i->friction, i->gravity, i->gravity_direction, i->hspeed, i->vspeed,
                    i->speed, i->xprevious, i->yprevious})
        reply.F32(f);
    reply.U32((uint32_t)i->spriteIndex);
    reply.F32(i->image_alpha);
    reply.F32(i->image_angle);
    reply.U32(i->image_blend);
    reply.F32(i->image_index);
    reply.U32(0);  // image_number
    reply.F32(i->image_speed);
    reply.F32(i->image_xscale);
    reply.F32(i->image_yscale);
    for (int32_t a : i->alarms) reply.U32((uint32_t)a);
    const PathState* p = i->pathState;
    reply.U32(p ? (uint32_t)p->pathIndex : 0xFFFFFFFFu);
    reply.F32(p ? p->pathPosition : 0);
    reply.F32(p ? p->pathPositionPrevious : 0);
    reply.U32(p ? (uint32_t)p->pathEndAction : 0);
    reply.F32(p ? p->pathScale : 0);
    reply.F32(p ? p->pathSpeed : 0);
    reply.F32(p ? p->pathOrientation : 0);
    reply.F32(i->xstart);
    reply.F32(i->ystart);
    reply.U32((i->instanceFlags >> 6) & 1);
    reply.F32(i->depth);
    reply.U32((i->instanceFlags >> 4) & 1);
    reply.S32(i->maskIndex);
    reply.U32((i->instanceFlags >> 5) & 1);
    for (float f : {i->bboxTop, i->bboxBottom, i->bboxLeft, i->bboxRight}) reply.F32(f);
    for (int k = 0; k < 4; ++k) reply.F32(0);  // sprite sizes and offsets
    for (int k = 0; k < 18; ++k) reply.U32(0);  // physics
    reply.U32(p ? (uint32_t)p->timelineIndex : 0xFFFFFFFFu);
    reply.U32((i->instanceFlags >> 11) & 1);
    reply.F32(p ? p->timelineSpeed : -1);
    reply.F32(p ? p->timelinePosition : -1);
    reply.U32((i->instanceFlags >> 12) & 1);
    if (g_GameHeader.IsVersionTwo()) reply.F32((float)i->layer);
    RValue sequence = RValue_Undefined();
    if (i->sequenceInstance) {
        sequence.kind = VALUE_OBJECT;
        sequence.obj = i->sequenceInstance;
    }
    Debug_WriteValue(reply, &sequence);
    WriteInstanceVariables(reply, i);
}

}  // namespace

void Debug_CmdInstances(DebugRequest& r, DebugReply& reply) {
    uint32_t count = r.U32();
    int64_t n = r.Bound((int32_t)count, 4);
    if (r.Failed()) return;
    reply.U32(count);
    for (int64_t k = 0; k < n; ++k) {
        int32_t id = r.S32();
        reply.U32((uint32_t)id);
        QVObjectBase* o = id >= 0 ? Instance_FindById(id) : nullptr;
        if (!o || o->objectKind != OBJECT_KIND_INSTANCE) {
            reply.U32(0);
            continue;
        }
        reply.U32(1);
        WriteInstance(reply, (CInstance*)o);
    }
}

void Debug_CmdStructs(DebugRequest& r, DebugReply& reply) {
    uint32_t count = r.U32();
    int64_t n = r.Bound((int32_t)count, 8);
    if (r.Failed()) return;
    reply.U32(count);
    for (int64_t k = 0; k < n; ++k) {
        uint64_t handle = r.U64();
        reply.U64(handle);
        QVObjectBase* o = ObjectOfHandle(handle);
        if (!o) {
            reply.U32(0);
            continue;
        }
        reply.U32(1);
        CountedList list(reply);
        for (QVObjectBase* p = o; p; p = p->prototype) {
            if (!p->members) continue;
            if (p->className && (std::strcmp(p->className, "[[Instance]]") == 0 ||
                                 std::strcmp(p->className, "[[Method]]") == 0))
                continue;
            p->members->ForEach([&](int32_t id, RValue* value) {
                if (!value || value->kind == VALUE_UNSET) return;
                reply.Text(Variable_GetName(-1, id));
                Debug_WriteValue(reply, value);
                ++list.count;
            });
        }
    }
}

void Debug_CmdArrays(DebugRequest& r, DebugReply& reply) {
    uint32_t count = r.U32();
    int64_t n = r.Bound((int32_t)count, 12);
    if (r.Failed()) return;
    reply.U32(count);
    for (int64_t k = 0; k < n; ++k) {
        uint64_t handle = r.U64();
        r.S32();
        // No handle names an array (values carry 0 for them): length 0.
        reply.U64(handle);
        reply.U32(0);
        reply.U32(0);
        reply.U32(0);
    }
}

void Debug_CmdTextures(DebugRequest& r, DebugReply& reply) {
    int32_t count = r.S32();
    int64_t n = r.Bound(count, 8);
    if (r.Failed()) return;
    reply.U32((uint32_t)count);
    for (int64_t k = 0; k < n; ++k) {
        r.U32();
        r.U32();
        reply.S32(-1);  // pixels are not read back for the host
    }
}

void Debug_CmdVariables(DebugRequest& r, DebugReply& reply) {
    int32_t flags = r.S32();
    if (r.Failed()) return;
    reply.U32(g_Debug.halted ? 1 : 0);
    if (!g_Debug.halted) {
        WriteGlobals(reply, (flags & 8) != 0);
        WriteDsCounts(reply);
        WriteInstanceList(reply, (flags & 1) != 0);
        return;
    }
    Debug_WriteMemorySection(reply);
    InterpreterContext* ctx = Debug_IsPaused() ? VM_CurrentContext() : nullptr;
    if (!ctx) {
        reply.U64(0xFFFFFFFFFFFFFFFFull);
    } else {
        reply.U64(Debug_CodeKey(ctx->code));
        reply.U32((uint32_t)ctx->instructionStart);
        WriteSelfOrOther(reply, ctx->self);
        WriteSelfOrOther(reply, ctx->other);
        WriteLocals(reply, vm::RunningLocals(ctx), (flags & 16) != 0);
        if ((flags & 32) && ctx->self && ctx->self->objectKind == OBJECT_KIND_INSTANCE) {
            reply.U32(1);
            WriteInstance(reply, (CInstance*)ctx->self);
        } else {
            reply.U32(0);
        }
        if (flags & 64) {
            reply.U32((uint32_t)(g_VMCurrentArgs ? g_VMCurrentArgCount : 0));
            for (int32_t k = 0; g_VMCurrentArgs && k < g_VMCurrentArgCount; ++k)
                Debug_WriteValue(reply, &g_VMCurrentArgs[k]);
            reply.U32(0);  // callers are not listed
        } else {
            reply.U32(0xFFFFFFFFu);
        }
    }
    WriteGlobals(reply, (flags & 8) != 0);
    Debug_WriteConsoleSection(reply);
    WriteDsCounts(reply);
    WriteInstanceList(reply, (flags & 1) != 0);
    reply.U32(0);  // render states are not sent
    reply.U32(0);  // texture pages
    reply.U32(0);  // surfaces
    Debug_WriteErrorText(reply);
}
