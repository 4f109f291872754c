// The variable builtins: global variables, instance variables and struct
// members read, written, tested, listed and removed by name.
#include "runtime/builtins/Function_Variable.h"

#include <cstring>
#include <string>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Target.h"
#include "runtime/values/Variable.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/BuiltinTable.h"

namespace {

constexpr int32_t MEMBER_ID_BASE = 100000;

bool IsStruct(const RValue* v) { return (v->kind & KIND_MASK) == VALUE_OBJECT && v->obj; }
bool IsSet(const RValue& v) { return (v.kind & KIND_MASK) != VALUE_UNSET; }

// The holder a first argument names: a struct, or the first instance of a target.
QVObjectBase* Holder(const RValue* arg, CInstance* self, CInstance* other) {
    if (IsStruct(arg)) return arg->obj;
    int32_t target = Arg_GetInt32(arg, 0);
    if (target == TARGET_SELF) return (QVObjectBase*)self;
    if (target == TARGET_OTHER) return (QVObjectBase*)other;
    if (target == TARGET_GLOBAL) return g_GlobalObject;
    std::vector<QVObjectBase*> found;
    Target_GatherInstances(target, found);
    return found.empty() ? nullptr : found.front();
}

// Builtin index, else the member id (looked up only, or created).
int32_t IdFor(const char* name, bool create) {
    int32_t builtin = Variable_FindBuiltin(name);
    if (builtin >= 0) return builtin;
    return create ? Variable_SlotIdForName(name) : Variable_FindSlotIdForName(name);
}

bool OwnCell(int32_t id) { return id > BUILTIN_INSTANCE_COUNT; }

bool IsLive(QVObjectBase* o) {
    CInstance* inst = Instance_Cast(o);
    return !inst || !(inst->instanceFlags & INSTANCE_INACTIVE_MASK);
}

RValue* FindCell(QVObjectBase* o, int32_t id, QVObjectBase** owner) {
    for (QVObjectBase* at = o; at; at = at->prototype) {
        if (RValue* cell = ObjectBase_FindSlot(at, id)) {
            if (owner) *owner = at;
            return cell;
        }
        if (at == o && at->prototype == o) break;
    }
    return nullptr;
}

// A global made at run time may lie past the global object's slots until
// it is first written: it does not exist yet.
bool GlobalSlotExists(QVObjectBase* o, int32_t id) {
    return o != g_GlobalObject || !o->slots || id < MEMBER_ID_BASE || (uint32_t)(id - MEMBER_ID_BASE) < o->slotCount;
}

bool ReadGeneral(QVObjectBase* o, int32_t id, RValue* out) {
    if (!GlobalSlotExists(o, id)) return false;
    return Variable_GetFromObject(o, id, ARRAY_INDEX_WHOLE, out, false, false);
}

// True when the holder has the variable set.
bool HasVariable(QVObjectBase* o, const char* name) {
    int32_t id = IdFor(name, false);
    if (id < 0) return false;
    if (o->objectKind == OBJECT_KIND_INSTANCE) {
        RValue v = RValue_Unset();
        bool ok = ReadGeneral(o, id, &v) && IsSet(v);
        RValue_Free(&v);
        return ok;
    }
    if (FindCell(o, id, nullptr)) return true;
    int32_t member = Variable_FindSlotIdForName(name);
    return member >= 0 && member != id && FindCell(o, member, nullptr);
}

std::string Name(RValue* args, int n) { return Arg_GetString(args, n) ? Arg_GetString(args, n) : ""; }

bool Internal(const std::string& name) {
    if (name.compare(0, 2, "@@") != 0) return false;
    Error_Raise("illegal to use internal names (names that start with @@)");
    return true;
}

BUILTIN(GlobalExists) {
    *result = RValue_Bool(false);
    if (argc < 1 || !g_GlobalObject) return;
    int32_t id = IdFor(Name(args, 0).c_str(), false);
    if (id < 0) return;
    RValue v = RValue_Unset();
    bool ok = ReadGeneral(g_GlobalObject, id, &v) && IsSet(v);
    RValue_Free(&v);
    *result = RValue_Bool(ok);
}

BUILTIN(GlobalGet) {
    *result = RValue_Unset();
    if (argc >= 1 && g_GlobalObject) {
        std::string name = Name(args, 0);
        int32_t builtin = Variable_FindBuiltin(name.c_str());
        if (builtin < 0 || builtin >= BUILTIN_INSTANCE_COUNT) {
            int32_t id = builtin >= 0 ? builtin : Variable_FindSlotIdForName(name.c_str());
            if (id >= 0) ReadGeneral(g_GlobalObject, id, result);
        }
    }
    if (!IsSet(*result)) *result = RValue_Undefined();
}

BUILTIN(GlobalSet) {
    if (argc < 2 || !g_GlobalObject) return;
    std::string name = Name(args, 0);
    if (Internal(name)) return;
    int32_t builtin = Variable_FindBuiltin(name.c_str());
    if (builtin >= 0 && builtin < BUILTIN_INSTANCE_COUNT) return;  // an instance variable: ignored
    int32_t id = builtin >= 0 ? builtin : Variable_SlotIdForName(name.c_str());
    if (builtin < 0 && !Variable_EnsureGlobalSlot(id - MEMBER_ID_BASE)) return;
    Variable_SetOnObject(g_GlobalObject, id, ARRAY_INDEX_WHOLE, &args[1]);
}

BUILTIN(InstanceExists) {
    *result = RValue_Bool(false);
    if (argc < 2) return;
    std::string name = Name(args, 1);
    if (IsStruct(&args[0])) {
        *result = RValue_Bool(HasVariable(args[0].obj, name.c_str()));
        return;
    }
    int32_t target = Arg_GetInt32(args, 0);
    std::vector<QVObjectBase*> holders;
    if (target == TARGET_SELF)
        holders.push_back((QVObjectBase*)self);
    else if (target == TARGET_OTHER)
        holders.push_back((QVObjectBase*)other);
    else if (target == TARGET_GLOBAL)
        holders.push_back(g_GlobalObject);
    else
        Target_GatherInstances(target, holders);
    for (QVObjectBase* o : holders)
        if (o && IsLive(o) && HasVariable(o, name.c_str())) {
            *result = RValue_Bool(true);
            return;
        }
}

BUILTIN(InstanceGet) {
    *result = RValue_Unset();
    QVObjectBase* o = argc >= 2 ? Holder(&args[0], self, other) : nullptr;
    int32_t id = o ? IdFor(Name(args, 1).c_str(), false) : -1;
    if (o && id >= 0) {
        if (o != g_GlobalObject && OwnCell(id)) {
            QVObjectBase* owner = nullptr;
            if (RValue* cell = FindCell(o, id, &owner)) Variable_ReadSlot(result, cell, owner, ARRAY_INDEX_WHOLE, false, false);
        } else {
            ReadGeneral(o, id, result);
        }
    }
    if (!IsSet(*result)) *result = RValue_Undefined();
}

enum SetMode { SET_PLAIN, SET_PRE, SET_POST };

void Set(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args, SetMode mode) {
    if (argc < 3) return;
    QVObjectBase* o = Holder(&args[0], self, other);
    std::string name = Name(args, 1);
    if (Internal(name) || !o) return;
    int32_t id = IdFor(name.c_str(), true);
    if (id < 0) return;
    if (o != g_GlobalObject && OwnCell(id)) {
        OwnerScope scope(o);
        RValue* cell = ObjectBase_GetSlot(o, id);
        if (!cell) return;
        if (mode == SET_POST) RValue_Copy(result, cell);
        Variable_WriteSlot(cell, &args[2], o, ARRAY_INDEX_WHOLE);
    } else {
        if (mode == SET_POST) ReadGeneral(o, id, result);
        Variable_SetOnObject(o, id, ARRAY_INDEX_WHOLE, &args[2]);
    }
    if (mode == SET_PRE) RValue_Copy(result, &args[2]);
}

BUILTIN(InstanceSet) { Set(result, self, other, argc, args, SET_PLAIN); }
BUILTIN(StructSetPre) { Set(result, self, other, argc, args, SET_PRE); }
BUILTIN(StructSetPost) { Set(result, self, other, argc, args, SET_POST); }

BUILTIN(GetNames) {
    RValue_SetNewArray(result, 0);
    QVObjectBase* o = argc >= 1 ? Holder(&args[0], self, other) : nullptr;
    if (!o || !o->members) return;
    std::vector<int32_t> ids;
    o->members->ForEach([&](int32_t id, RValue*) { ids.push_back(id); });
    int32_t i = 0;
    for (int32_t id : ids) {
        RValue* cell = Array_GetWritableElement(result, i++);
        if (cell) RValue_InitStringCopy(cell, Variable_GetName(-1, id));
    }
}

BUILTIN(NamesCount) {
    QVObjectBase* o = argc >= 1 ? Holder(&args[0], self, other) : nullptr;
    *result = RValue_Real(!o ? -1 : o->members ? o->members->Count() : 0);
}

BUILTIN(StructRemove) {
    QVObjectBase* o = argc >= 2 ? Holder(&args[0], self, other) : nullptr;
    if (!o || !o->members) return;
    std::string name = Name(args, 1);
    int32_t id = IdFor(name.c_str(), false);
    if (id < 0) return;
    int32_t at = o->members->Find(id);
    if (at < 0) {
        id = Variable_FindSlotIdForName(name.c_str());
        if (id < 0 || o->members->Find(id) < 0) return;
    }
    RValue* cell = o->members->Lookup(id);
    if (!cell) return;
    // The value is released once the member is gone.
    RValue value = *cell;
    *cell = RValue_Undefined();
    o->members->Remove(id);
    RValue_Free(&value);
}

}  // namespace

void Variable_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"variable_global_exists", GlobalExists, 1},
        {"variable_global_get", GlobalGet, 1},
        {"variable_global_set", GlobalSet, 2},
        {"variable_instance_exists", InstanceExists, 2},
        {"variable_struct_exists", InstanceExists, 2},
        {"variable_instance_get", InstanceGet, 2},
        {"variable_struct_get", InstanceGet, 2},
        {"variable_instance_set", InstanceSet, 3},
        {"variable_struct_set", InstanceSet, 3},
        {"variable_struct_set_pre", StructSetPre, 3},
        {"variable_struct_set_post", StructSetPost, 3},
        {"variable_instance_get_names", GetNames, 1},
        {"variable_struct_get_names", GetNames, 1},
        {"variable_instance_names_count", NamesCount, 1},
        {"variable_struct_names_count", NamesCount, 1},
        {"variable_struct_remove", StructRemove, 2},
    };
    Function_AddTable(kBuiltins);
}
