#include "runtime/values/Struct.h"

#include <string>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/GC.h"
#include "runtime/values/GCDispose.h"
#include "runtime/values/Method.h"
#include "runtime/values/ObjectProtocol.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Variable.h"
#include "runtime/values/WeakRef.h"
#include "runtime/core/MemoryManager.h"

namespace {
RValue* CreateMember(QVObjectBase* o, int32_t id) {
    RValue* cell = ObjectBase_Members(o)->Add(id);
    cell->kind = o->newMemberKind;
    GC_NoteMember(o, id);
    return cell;
}
}  // namespace

RValue* ObjectBase_GetCell(QVObjectBase* o, int32_t id) {
    if (o == g_GlobalObject && id >= VARIABLE_ID_BASE && o->slots) id -= VARIABLE_ID_BASE;  // global k in slot k
    if (o->slots) {
        if (id < 0 || (uint32_t)id >= o->slotCount) {
            Error_Raise("Variable Index [%d] out of range [%d] - %d.%d(%d,%d)", id, (int)o->slotCount, -1, id, id, 0);
            return ObjectBase_GetSlot(o, id);
        }
        return &o->slots[id];
    }
    return ObjectBase_GetSlot(o, id);
}

RValue* ObjectBase_GetSlot(QVObjectBase* o, int32_t id) {
    if (o->members) {
        if (RValue* c = o->members->Lookup(id)) return c;
    }
    return CreateMember(o, id);
}

RValue* ObjectBase_FindSlot(const QVObjectBase* o, int32_t id) {
    return o->members ? o->members->Lookup(id) : nullptr;
}

RValue* ObjectBase_GetMember(QVObjectBase* o, const char* name) {
    return ObjectBase_GetCell(o, Variable_SlotIdForName(name));
}

RValue* ObjectBase_FindMember(QVObjectBase* o, const char* name) {
    int32_t id = Variable_FindSlotIdForName(name);
    if (id < 0) return nullptr;
    return ObjectBase_GetCell(o, id);
}

bool ObjectBase_HasMember(const QVObjectBase* o, const char* name) {
    if (!o->members) return false;
    int32_t id = Variable_FindSlotIdForName(name);
    if (id < 0) return false;
    RValue* cell = ObjectBase_FindSlot(o, id);
    return cell && cell->kind != VALUE_UNSET;
}

namespace {
RValue* SetterCell(QVObjectBase* o, const char* name) {
    if (!ObjectBase_IsExtensible(o)) return nullptr;
    RValue* cell = ObjectBase_GetCell(o, Variable_SlotIdForName(name));
    if (RValue_IsReleasable(cell->kind)) RValue_Free(cell);
    return cell;
}
}  // namespace

void ObjectBase_SetMemberString(QVObjectBase* o, const char* name, const char* text, uint32_t flags) {
    RValue* cell = SetterCell(o, name);
    if (!cell) return;
    *cell = RValue_Undefined();
    RValue_InitStringCopy(cell, text);
    cell->flags = flags;
}

void ObjectBase_SetMemberValue(QVObjectBase* o, const char* name, const RValue* value, uint32_t flags) {
    RValue* cell = SetterCell(o, name);
    if (!cell) return;
    OwnerStack_Push(o);
    cell->kind = value->kind;
    if (RValue_IsReleasable(value->kind)) RValue_CopyPayload(cell, value);
    else cell->v64 = value->v64;
    OwnerStack_Pop(1);
    cell->flags = flags;
}

#define KV_SIMPLE_SETTER(NAME, TYPE, MAKE)                                                   \
    void NAME(QVObjectBase* o, const char* name, TYPE v, uint32_t flags) {                   \
        RValue* cell = SetterCell(o, name);                                                   \
        if (!cell) return;                                                                    \
        *cell = MAKE;                                                                         \
        cell->flags = flags;                                                                  \
    }
KV_SIMPLE_SETTER(ObjectBase_SetMemberInt, int32_t, RValue_Real((double)v))
KV_SIMPLE_SETTER(ObjectBase_SetMemberReal, double, RValue_Real(v))
KV_SIMPLE_SETTER(ObjectBase_SetMemberPtr, void*, RValue_Ptr(v))
KV_SIMPLE_SETTER(ObjectBase_SetMemberInt64, int64_t, RValue_Int64(v))
KV_SIMPLE_SETTER(ObjectBase_SetMemberBool, bool, RValue_Bool(v))
#undef KV_SIMPLE_SETTER

void ObjectBase_SetMemberObject(QVObjectBase* o, const char* name, QVObjectBase* v, uint32_t flags) {
    RValue* cell = SetterCell(o, name);
    if (!cell) return;
    cell->v64 = 0;
    cell->obj = v;
    cell->kind = VALUE_OBJECT;
    cell->flags = flags;
    GC_WriteBarrier(o, v);
}

void ObjectBase_FreeMembers(QVObjectBase* o, bool flag, DecrefList* list) {
    (void)flag;
    if (o->slots) {
        for (uint32_t i = 0; i < o->slotCount; ++i) {
            RValue* slot = &o->slots[i];
            if (list && DecrefList_Defers(slot)) {
                // Released by the main thread; the slot array goes now.
                DecrefList_PushValue(list, slot);
                *slot = RValue_Undefined();
            } else {
                RValue_SetUndefined(slot);
            }
        }
        MemoryManager_Free(o->slots);
        o->slots = nullptr;
        o->slotCount = o->slotCapacity = 0;
    }
    if (o->members) {
        o->members->ForEach([&](int32_t, RValue* cell) {
            if (list && DecrefList_Defers(cell)) {
                // The object may be gone when the main thread gets to the
                // entry: it takes the value, not the cell.
                DecrefList_PushValue(list, cell);
                *cell = RValue_Undefined();
            } else {
                RValue_SetUndefined(cell);
            }
        });
        ObjectBase_DropMembers(o);
    }
    o->prototype = nullptr;
}

void Struct_InitPlain(QVObjectBase* o) {
    o->flags |= OBJECT_FLAG_EXTENSIBLE;
    o->className = "Object";
    o->hookSet = OBJECT_HOOKS_PLAIN;
}

QVObjectBase* Struct_New() {
    QVObjectBase* o = ObjectBase_Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT, false);
    Struct_InitPlain(o);
    return o;
}

void Struct_Create(RValue* out) {
    out->v64 = 0;
    out->obj = Struct_New();
    out->flags = 0;
    out->kind = VALUE_OBJECT;
}

namespace {
// Every holder a native class prototype was put in: the prototypes are
// managed objects, and a full collection frees them with the rest.
std::vector<QVObjectBase**> g_NativePrototypeHolders;
}  // namespace

void ObjectBase_ForgetNativeClasses() {
    for (QVObjectBase** holder : g_NativePrototypeHolders) *holder = nullptr;
    g_NativePrototypeHolders.clear();
}

void ObjectBase_InitNativeClass(QVObjectBase* obj, QVObjectBase** holder, const char* name, const char* protoName,
                                const NativeProperty* list, int n) {
    obj->flags |= OBJECT_FLAG_EXTENSIBLE;
    obj->hookSet = OBJECT_HOOKS_PLAIN;
    obj->className = name;
    if (!holder) return;
    if (!*holder) {
        QVObjectBase* proto = Struct_New();
        proto->prototype = nullptr;
        proto->className = protoName;
        QVObjectBase* fn = NativeFunction_Create(NativeStruct_ToText, 0, false);
        ObjectBase_SetMemberObject(proto, "toString", fn, MEMBER_CONFIGURABLE | MEMBER_WRITABLE);
        proto->hookSet = OBJECT_HOOKS_PLAIN;
        for (int i = 0; i < n; ++i) {
            int32_t id = Variable_FindBuiltin(list[i].name);
            if (id < 0) id = Variable_SlotIdForName(list[i].name);
            RValue* cell = ObjectBase_GetCell(proto, id);
            RValue_SetUndefined(cell);
            QVObjectBase* prop =
                Property_Create(nullptr, (ScriptFunction)list[i].getter, (ScriptFunction)list[i].setter);
            if (prop && prop->objectKind == OBJECT_KIND_PROPERTY) {
                cell->obj = prop;
                cell->kind = VALUE_OBJECT;
                cell->flags = 0;
                GC_WriteBarrier(proto, prop);
            }
        }
        GCObjectContainer_Add(proto);
        *holder = proto;
        g_NativePrototypeHolders.push_back(holder);
    }
    obj->prototype = *holder;
    GC_WriteBarrier(obj, *holder);
}

namespace {
QVObjectBase* g_ObjectPrototype = nullptr;
}  // namespace

void Struct_InitObject(QVObjectBase* object) {
    if (g_ObjectPrototype && !GCObjectContainer_Contains(g_ObjectPrototype)) g_ObjectPrototype = nullptr;
    ObjectBase_InitNativeClass(object, &g_ObjectPrototype, "Object", "[[Object]]", nullptr, 0);
}
