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
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Exception.h"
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
            reply.U64(ObjectHandle(v->arr));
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

// A builtin instance variable as its getter yields it; 0 when it yields
// undefined or is not registered.
double BuiltinValue(CInstance* i, const char* name) {
    int32_t index = Variable_FindBuiltin(name);
    RValue v = RValue_Undefined();
    double d = 0;
    if (index >= 0 && Variable_GetBuiltin(i, index, 0, &v) && RValue_Kind(v) != VALUE_UNDEFINED &&
        RValue_Kind(v) != VALUE_UNSET)
        d = RValue_ToReal(&v);
    RValue_Free(&v);
    return d;
}

// The 18 physics slots of a snapshot; zeros without a body.
void WritePhysics(DebugReply& reply, CInstance* i) {
    const PhysicsObject* o = Physics_ObjectOf(i);
    const b2Body* b = o ? o->body : nullptr;
    if (!b) {
        for (int k = 0; k < 18; ++k) reply.U32(0);
        return;
    }
    constexpr float degrees = 180.0f / 3.14159265f;
    auto getter = [&](const char* name) { reply.F32((float)BuiltinValue(i, name)); };
    reply.U32(b->IsEnabled() ? 1 : 0);
    reply.U32(b->IsFixedRotation() ? 1 : 0);
    reply.F32(b->GetAngularVelocity() * degrees);
    for (const char* name : {"phy_linear_velocity_x", "phy_linear_velocity_y", "phy_speed_x", "phy_speed_y",
                             "phy_position_x", "phy_position_y"})
        getter(name);
    reply.F32(b->GetAngle() * degrees);
    reply.U32(b->IsBullet() ? 1 : 0);
    getter("phy_com_x");
    getter("phy_com_y");
    reply.U32(b->GetType() == b2_dynamicBody ? 1 : 0);
    reply.U32(b->GetType() == b2_kinematicBody ? 1 : 0);
    const b2Vec2 centre = b->GetLocalCenter();
    reply.F32((centre.x * centre.x + centre.y * centre.y) * b->GetMass() + b->GetInertia());
    reply.F32(b->GetMass());
    reply.U32(b->IsAwake() ? 0 : 1);
}

// The instance snapshot.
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
    reply.U32((uint32_t)Instance_GetImageNumber(i));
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
    // The getters bring a stale bounding box up to date first.
    for (const char* name : {"bbox_top", "bbox_bottom", "bbox_left", "bbox_right", "sprite_width", "sprite_height",
                             "sprite_xoffset", "sprite_yoffset"})
        reply.F32((float)BuiltinValue(i, name));
    WritePhysics(reply, i);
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

// One caller in the call stack: where it is, self, other, its arguments and
// its locals.
void WriteCaller(DebugReply& reply, CCode* code, int32_t offset, QVObjectBase* self, QVObjectBase* other,
                 const RValue* args, int32_t argc, QVObjectBase* locals) {
    reply.U64(Debug_CodeKey(code));
    reply.U32((uint32_t)offset);
    WriteSelfOrOther(reply, self);
    WriteSelfOrOther(reply, other);
    if (!args || argc < 0) argc = 0;
    reply.U32((uint32_t)argc);
    for (int32_t k = 0; k < argc; ++k) Debug_WriteValue(reply, &args[k]);
    WriteLocals(reply, locals, true);
}

// A place on a run's value stack that a record links to, with at least
// bytes of the stack from it on; null when it lies outside the stack (a
// record is only trusted this far).
uint8_t* StackAt(const InterpreterContext* c, const void* p, size_t bytes) {
    if (!c->block || !p) return nullptr;
    uintptr_t at = (uintptr_t)p - (uintptr_t)c->block;
    if ((uintptr_t)p < (uintptr_t)c->block || at > (uintptr_t)c->blockSize || (size_t)c->blockSize - at < bytes)
        return nullptr;
    return c->block + at;
}

constexpr int32_t CALL_RECORDS_MAX = 100;

// The halted code's arguments, then its callers from the innermost out:
// the calls recorded on each run's stack, then the run that started it.
void WriteCallStack(DebugReply& reply, InterpreterContext* ctx, bool wanted) {
    if (!wanted) return reply.U32(0xFFFFFFFFu);
    int32_t argc = ctx->arguments ? ctx->argumentCount : 0;
    reply.U32((uint32_t)argc);
    for (int32_t k = 0; k < argc; ++k) Debug_WriteValue(reply, &ctx->arguments[k]);
    CountedList list(reply);
    for (InterpreterContext* c = ctx; c; c = c->previous) {
        if (c != ctx && c->code) {
            WriteCaller(reply, c->code, c->instructionStart, c->self, c->other, c->arguments, c->argumentCount,
                        c->localsPending ? nullptr : c->locals);
            ++list.count;
        }
        vm::InterpreterFrame* f = c->frame;
        QVObjectBase* self = c->self;
        QVObjectBase* other = c->other;
        for (int32_t k = 0; f && k < CALL_RECORDS_MAX; ++k) {
            // A record that is not one, or the run's base record, ends the walk.
            if (f->check != vm::FRAME_CHECK || !f->callerBuffer || !f->callerCode) break;
            auto* args = (const RValue*)StackAt(c, f->callerArguments, 0);
            int32_t count = f->callerArgumentCount;
            if (!args || count < 0 || !StackAt(c, f->callerArguments, (size_t)count * sizeof(RValue))) count = 0;
            self = vm::Frame_CallerSelf(f, self);
            other = vm::Frame_CallerOther(f, other);
            WriteCaller(reply, f->callerCode, f->callerPc, self, other, args, count,
                        f->callerLocalsPending ? nullptr : f->callerLocals);
            ++list.count;
            f = (vm::InterpreterFrame*)StackAt(c, f->callerFrame, sizeof(vm::InterpreterFrame));
        }
    }
}

// A struct member as a read of it yields it: an accessor property answers
// its getter's result, or "Unable to evaluate" when the getter fails.
void WriteMember(DebugReply& reply, QVObjectBase* self, RValue* cell) {
    if (!Variable_IsProperty(cell)) return Debug_WriteValue(reply, cell);
    bool savedSuppress = g_ErrorSuppress, savedPending = g_ErrorPending;
    g_ErrorSuppress = true;
    g_ErrorPending = false;
    RValue out = RValue_Undefined();
    bool failed = false;
    try {
        failed = !Variable_ReadSlot(&out, cell, self, ARRAY_INDEX_WHOLE, false, false);
    } catch (const QVKIVException&) {
        failed = true;
    }
    if (failed || g_ErrorPending) {
        RValue_Free(&out);
        RValue_InitStringCopy(&out, "Unable to evaluate");
    }
    g_ErrorPending = savedPending;
    g_ErrorSuppress = savedSuppress;
    Debug_WriteValue(reply, &out);
    RValue_Free(&out);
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
                WriteMember(reply, o, value);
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
        reply.U64(handle);
        QVObjectBase* o = ObjectOfHandle(handle);
        auto* array = o && o->objectKind == OBJECT_KIND_ARRAY ? (RefDynamicArrayOfRValue*)o : nullptr;
        uint32_t length = array && array->elements && array->length > 0 ? (uint32_t)array->length : 0;
        reply.U32(length);
        reply.U32(0);
        reply.U32(length);
        for (uint32_t i = 0; i < length; ++i) Debug_WriteValue(reply, &array->elements[i]);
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
        WriteCallStack(reply, ctx, (flags & 64) != 0);
    }
    WriteGlobals(reply, (flags & 8) != 0);
    Debug_WriteConsoleSection(reply);
    WriteDsCounts(reply);
    WriteInstanceList(reply, (flags & 1) != 0);
    Debug_WriteRenderStates(reply, (flags & 2) != 0);
    Debug_WriteTexturesAndSurfaces(reply, (flags & 4) != 0);
    Debug_WriteErrorText(reply);
}
