#include "runtime/values/Variable.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/GC.h"
#include "runtime/values/GCDispose.h"
#include "runtime/values/Method.h"
#include "runtime/values/ObjectProtocol.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/core/RobinHoodMap.h"
#include "runtime/core/StringHash.h"

QVObjectBase* g_CurrentSlotContainer = nullptr;
InstanceNameFn g_InstanceObjectName = nullptr;

namespace {

using NameMap = RobinHoodMap<const char*, int32_t, StringKeyHash, StringKeyEq>;

// Names live as long as the process or the next table reset. They are owned
// here rather than by the memory manager so that they go with the tables at
// exit instead of being left behind when the vectors are torn down.
using Name = std::unique_ptr<char[]>;

Name CopyName(const char* text) {
    size_t n = std::strlen(text);
    Name copy(new char[n + 1]);
    std::memcpy(copy.get(), text, n + 1);
    return copy;
}

struct NameTables {
    std::vector<Name> members;  // position p holds the name of id 100000 + p
    std::vector<Name> globals;  // global k at position k
    std::unique_ptr<NameMap> map;
} g_Names;

std::vector<uint8_t> g_GlobalSaved;

NameMap& Map() {
    if (!g_Names.map) g_Names.map = std::make_unique<NameMap>(128);
    return *g_Names.map;
}

int32_t AppendMemberName(const char* name) {
    g_Names.members.push_back(CopyName(name));
    int32_t id = VARIABLE_ID_BASE + (int32_t)g_Names.members.size() - 1;
    Map().Insert(g_Names.members.back().get(), id);
    if (std::strcmp(name, "@@Dispose@@") == 0) GC_SetDisposeMemberId(id);
    return id;
}

QVObjectBase* ContainerOrGlobal(QVObjectBase* c) { return c ? c : g_GlobalObject; }

// Makes the cell an array value on a new ownerless array.
void MakeArrayCell(RValue* cell, QVObjectBase* container) {
    RValue_SetUndefined(cell);
    RefDynamicArrayOfRValue* a = Array_Create();
    cell->arr = a;
    cell->kind = VALUE_ARRAY;
    GC_WriteBarrier(ContainerOrGlobal(container), a);
}

void FailIndex(RValue* out, int32_t index, int32_t length) {
    g_ArrayIndexError = {1, index, 0, length, -1};
    RValue_SetUndefined(out);
    *out = RValue_Real(0);
}

QVObjectBase* PropertySelf(QVObjectBase* prop) { return (QVObjectBase*)prop->slots[0].ptr; }
ScriptFunction PropertyGetter(QVObjectBase* prop) { return (ScriptFunction)prop->slots[1].ptr; }
ScriptFunction PropertySetter(QVObjectBase* prop) { return (ScriptFunction)prop->slots[2].ptr; }

void CallPropertyGetter(RValue* out, QVObjectBase* prop, QVObjectBase* self, int32_t index) {
    ScriptFunction getter = PropertyGetter(prop);
    if (!getter) {
        Error_Raise("Unable to get property");
        return;
    }
    QVObjectBase* s = PropertySelf(prop) ? PropertySelf(prop) : self;
    RValue arg = RValue_Int64((int64_t)index);
    RValue* args[1] = {&arg};
    RValue result = RValue_Undefined();
    getter(s, s, &result, 1, args);
    RValue_SetUndefined(out);
    *out = result;
    uint32_t k = RValue_Kind(*out);
    if ((k == VALUE_ARRAY || k == VALUE_OBJECT || k == VALUE_ACCESSOR) && out->obj)
        GC_WriteBarrier(OwnerStack_Top(), out->obj);
}

}  // namespace

// ---------------------------------------------------------------------------
// Names and ids

void Variable_InitNameTables(int32_t globalCapacity, int32_t memberCapacity) {
    g_Names.map.reset();
    g_Names.members.clear();
    g_Names.globals.clear();
    g_Names.members.reserve((size_t)std::max(memberCapacity, 0));
    g_Names.globals.reserve((size_t)std::max(globalCapacity, 0));
    g_Names.map = std::make_unique<NameMap>(128);
    GC_SetDisposeMemberId(-1);
}

int32_t Variable_SlotIdForName(const char* name) {
    if (!name) name = "";
    if (int32_t* id = Map().Lookup(name)) return *id;
    int32_t b = Variable_FindBuiltin(name);
    if (b >= 0) return b;
    return AppendMemberName(name);
}

int32_t Variable_AddGlobalName(const char* name) {
    if (!name) name = "";
    // Every global name is in the name map under its own id, so the map
    // answers both "already a global" and "already a member name".
    if (int32_t* id = Map().Lookup(name)) {
        if (*id >= 0) return *id;
    }
    int32_t b = Variable_FindBuiltin(name);
    if (b >= 0) return b;
    int32_t id = AppendMemberName(name);
    // Globals are named first, so global k sits at member position k.
    size_t pos = (size_t)(id - VARIABLE_ID_BASE);
    if (g_Names.globals.size() <= pos) g_Names.globals.resize(pos + 1);
    g_Names.globals[pos] = CopyName(name);
    return id;
}

int32_t Variable_NameToId(const char* name) {
    if (!name) name = "";
    int32_t b = Variable_FindBuiltin(name);
    if (b >= 0) return b;
    for (size_t i = 0; i < g_Names.members.size(); ++i)
        if (g_Names.members[i] && std::strcmp(g_Names.members[i].get(), name) == 0) return VARIABLE_ID_BASE + (int32_t)i;
    return AppendMemberName(name);
}

int32_t Variable_FindSlotIdForName(const char* name) {
    if (!name) return -1;
    int32_t* id = Map().Lookup(name);
    return id ? *id : -1;
}

const char* Variable_GetName(int32_t, int32_t id) {
    if (id < VARIABLE_ID_BASE) return Variable_BuiltinName(id);
    size_t pos = (size_t)(id - VARIABLE_ID_BASE);
    if (pos < g_Names.members.size() && g_Names.members[pos]) return g_Names.members[pos].get();
    const char* found = nullptr;
    Map().ForEach([&](const char* key, int32_t value) {
        if (value == id) found = key;
    });
    return found ? found : "<unknown variable>";
}

int32_t Variable_GlobalCount() { return (int32_t)g_Names.globals.size(); }

int32_t Variable_MemberNameCount() { return (int32_t)g_Names.members.size(); }

const char* Variable_MemberName(int32_t position) {
    if (position < 0 || (size_t)position >= g_Names.members.size()) return nullptr;
    return g_Names.members[(size_t)position] ? g_Names.members[(size_t)position].get() : nullptr;
}

// ---------------------------------------------------------------------------
// Accessor properties

QVObjectBase* Property_Create(QVObjectBase* boundSelf, ScriptFunction getter, ScriptFunction setter) {
    QVObjectBase* p = ObjectBase_Alloc(3, VALUE_PTR, OBJECT_KIND_PROPERTY, true);
    p->className = "Property";
    p->hookSet = OBJECT_HOOKS_PLAIN;
    p->slots[0] = RValue_Ptr(boundSelf);
    p->slots[1] = RValue_Ptr((void*)getter);
    p->slots[2] = RValue_Ptr((void*)setter);
    return p;
}

bool Variable_IsProperty(const RValue* cell) {
    return cell->kind == VALUE_OBJECT && cell->obj && cell->obj->objectKind == OBJECT_KIND_PROPERTY;
}

void RValue_AssignToCell(RValue* cell, const RValue* value, QVObjectBase* self, int32_t index) {
    if (Variable_IsProperty(cell)) {
        QVObjectBase* prop = cell->obj;
        ScriptFunction setter = PropertySetter(prop);
        if (!setter) {
            Error_Raise("Unable to set property");
            return;
        }
        QVObjectBase* s = PropertySelf(prop) ? PropertySelf(prop) : self;
        if (!s) {
            Error_Raise("Dynamically bound property called with NULL self");
            return;
        }
        // The setter receives the value, and beyond the count a pointer to the index.
        RValue arg;
        std::memcpy(&arg, value, sizeof arg);
        int64_t idx = index;
        RValue* args[2] = {&arg, (RValue*)&idx};
        RValue scratch = RValue_Undefined();
        setter(s, s, &scratch, 1, args);
        RValue_Free(&scratch);
        return;
    }
    RValue_Assign(cell, value);
}

// ---------------------------------------------------------------------------
// Cells

bool Variable_ReadSlot(RValue* out, RValue* cell, QVObjectBase* self, int32_t index, bool referenceMode, bool grow) {
    if (RValue_Kind(*cell) != VALUE_ARRAY) {
        if (index != ARRAY_INDEX_WHOLE && referenceMode) {
            MakeArrayCell(cell, g_CurrentSlotContainer);
        } else {
            if (index != ARRAY_INDEX_WHOLE && !Variable_IsProperty(cell))
                Error_Raise("trying to index a variable which is not an array");
            if (Variable_IsProperty(cell)) {
                CallPropertyGetter(out, cell->obj, self, index);
                return true;
            }
            RValue_Copy(out, cell);
            return true;
        }
    }
    RefDynamicArrayOfRValue* a = cell->arr;
    if (index == ARRAY_INDEX_WHOLE) {
        Array_ClaimOwner(a);
        RValue_Copy(out, cell);
        return true;
    }
    Array_ClaimOwner(a);
    if (index < 0 || !a) {
        FailIndex(out, index, a ? a->length : 0);
        return false;
    }
    if (referenceMode && grow) {
        if (g_CopyOnWrite && a->owner != g_CurrentArrayOwner) {
            cell->arr = a = Array_CopyForOwner(a, g_CurrentArrayOwner);
            GC_WriteBarrier(ContainerOrGlobal(g_CurrentSlotContainer), a);
        }
        if (index >= a->length) Array_Resize(a, index + 1);
    }
    if (index >= a->length) {
        FailIndex(out, index, a->length);
        return false;
    }
    RValue* element = &a->elements[index];
    if (referenceMode) {
        if (RValue_Kind(*element) != VALUE_ARRAY) MakeArrayCell(element, a);
        RValue_SetUndefined(out);
        *out = RValue_Ptr(element);
        out->flags = RVALUE_FLAG_CELL_REFERENCE;
        return true;
    }
    if (Variable_IsProperty(element)) {
        CallPropertyGetter(out, element->obj, self, index);
    } else {
        RValue_Copy(out, element);
    }
    return true;
}

int32_t Variable_WriteSlot(RValue* cell, const RValue* value, QVObjectBase* self, int32_t index) {
    bool isArray = RValue_Kind(*cell) == VALUE_ARRAY;
    if (!isArray && index == ARRAY_INDEX_WHOLE) {
        RValue_AssignToCell(cell, value, self, index);
        return -1;
    }
    if (Variable_IsProperty(cell)) {
        RValue_AssignToCell(cell, value, self, index);
        return -1;
    }
    if (!isArray) MakeArrayCell(cell, OwnerStack_Top());
    if (index == ARRAY_INDEX_WHOLE) {
        if (RValue_Kind(*value) == VALUE_ARRAY && value->arr) Array_ClaimOwner(value->arr);
        if (cell == value) return -1;
        RValue copy;
        std::memcpy(&copy, value, sizeof copy);
        bool valueIsArray = RValue_Kind(copy) == VALUE_ARRAY && copy.arr;
        if (valueIsArray) Array_IncRef(copy.arr);
        RValue_SetUndefined(cell);
        if (valueIsArray) Array_DecRef(copy.arr);
        RValue_Copy(cell, &copy);
        return -1;
    }
    if (!cell->arr) {
        MakeArrayCell(cell, OwnerStack_Top());
    } else if (g_CopyOnWrite && cell->arr->owner != g_CurrentArrayOwner && cell->arr->refcount != 1) {
        cell->arr = Array_CopyForOwner(cell->arr, g_CurrentArrayOwner);
        GC_WriteBarrier(ContainerOrGlobal(OwnerStack_Top()), cell->arr);
    }
    RefDynamicArrayOfRValue* a = cell->arr;
    Array_ClaimOwner(a);
    if (a->arrayFlags & ARRAY_FLAG_IMMUTABLE) Error_Raise("Unable to write to immutable array");
    if (index >= a->length) {
        bool inside = a->elements && value >= a->elements && value < a->elements + a->length;
        ptrdiff_t offset = inside ? value - a->elements : 0;
        Array_Resize(a, index + 1);
        if (inside) value = a->elements + offset;
    }
    if (index < 0) {
        g_ArrayIndexError = {1, index, 0, a->length, -1};
        return a->length;
    }
    OwnerStack_Push(a);
    RValue_AssignToCell(&a->elements[index], value, self, index);
    OwnerStack_Pop(1);
    return -1;
}

// ---------------------------------------------------------------------------
// Objects

namespace {

bool IsInstanceBuiltin(QVObjectBase* o, int32_t id) { return Variable_IsInstanceBuiltin(o, id); }

RValue* OwnCell(QVObjectBase* o, int32_t id) { return Variable_OwnCell(o, id); }

struct SlotContainerScope {
    explicit SlotContainerScope(QVObjectBase* c) { g_CurrentSlotContainer = c; }
    ~SlotContainerScope() { g_CurrentSlotContainer = nullptr; }
};

}  // namespace

QVObjectBase* (*g_InterpreterStaticStruct)() = nullptr;

namespace {

// The cell a read of variable id of o finds (its own, its prototype's, the
// running code's static struct's) and the object that holds it; null when
// there is none. With make set, a variable o lacks is made on o, holding a
// new array.
RValue* ReadCell(QVObjectBase* o, int32_t id, bool make, QVObjectBase** container) {
    RValue* cell = OwnCell(o, id);
    *container = o;
    if (!cell && o->prototype) {
        cell = OwnCell(o->prototype, id);
        *container = o->prototype;
    }
    if (!cell && g_InterpreterStaticStruct) {
        if (QVObjectBase* statics = g_InterpreterStaticStruct()) {
            cell = OwnCell(statics, id);
            *container = statics;
        }
    }
    if (!cell) {
        if (!make) return nullptr;
        cell = ObjectBase_GetCell(o, id);
        *container = o;
        RValue_SetUndefined(cell);
        RefDynamicArrayOfRValue* a = Array_Create();
        cell->arr = a;
        cell->kind = VALUE_ARRAY;
        GC_WriteBarrier(o, a);
    }
    return cell;
}

}  // namespace

bool Variable_GetFromObject(QVObjectBase* o, int32_t id, int32_t index, RValue* out, bool referenceMode, bool grow) {
    *out = RValue_Unset();
    if (!o) return false;
    if (IsInstanceBuiltin(o, id)) return Variable_GetBuiltin(reinterpret_cast<CInstance*>(o), id, index, out);
    QVObjectBase* container;
    RValue* cell = ReadCell(o, id, referenceMode, &container);
    if (!cell) return false;
    // A whole read of a cell that holds no array and no property is its
    // copy (what Variable_ReadSlot comes to for it), the most common read.
    if (index == ARRAY_INDEX_WHOLE && RValue_Kind(*cell) != VALUE_ARRAY && !Variable_IsProperty(cell)) {
        RValue_Copy(out, cell);
        return true;
    }
    SlotContainerScope scope(container);
    return Variable_ReadSlot(out, cell, o, index, referenceMode, grow);
}

bool Variable_SetElementOnObject(QVObjectBase* o, int32_t id, int32_t i, int32_t j, const RValue* value) {
    if (!o || IsInstanceBuiltin(o, id)) return false;
    QVObjectBase* container;
    RValue* cell = ReadCell(o, id, true, &container);
    RValue row = RValue_Unset();
    {
        SlotContainerScope scope(container);
        if (!Variable_ReadSlot(&row, cell, o, i, true, true)) return false;
    }
    if (RValue_Kind(row) != VALUE_PTR || !(row.flags & RVALUE_FLAG_CELL_REFERENCE) || !row.ptr) return false;
    // The row is an element of the array the cell holds now (the read made
    // or copied it there): a row made or copied by the write is stored into
    // that array, and the barrier must name it. Filed under anything else
    // (the object being run, the global object) the row would be left to a
    // young collection while the outer array, older, still holds it.
    OwnerScope owner(cell->arr);
    Variable_WriteSlot(static_cast<RValue*>(row.ptr), value, o, j);
    return true;
}

RollbackWriteCheck g_RollbackWriteCheck = nullptr;

bool Variable_SetOnObject(QVObjectBase* o, int32_t id, int32_t index, const RValue* value) {
    if (!o) return false;
    if (g_RollbackWriteCheck && !g_RollbackWriteCheck(o, id, value)) return true;
    if (IsInstanceBuiltin(o, id)) {
        const BuiltinVariable* b = Variable_BuiltinEntry(id);
        if (b && b->settable)
            return Variable_SetBuiltin(reinterpret_cast<CInstance*>(o), id, index, const_cast<RValue*>(value));
        Error_Raise("unable to set built in variable %s\n", Variable_BuiltinName(id));
        return false;
    }
    OwnerScope owner(o);
    RValue* cell = OwnCell(o, id);
    if (!cell && o->prototype) {
        RValue* inherited = OwnCell(o->prototype, id);
        if (inherited && Variable_IsProperty(inherited)) {
            Variable_WriteSlot(inherited, value, o, index);
            return true;
        }
    }
    if (!cell) cell = ObjectBase_GetCell(o, id);
    Variable_WriteSlot(cell, value, o, index);
    return true;
}

// ---------------------------------------------------------------------------
// Globals

QVObjectBase* Variable_CreateGlobalObject(int32_t slotCount) {
    QVObjectBase* g = ObjectBase_Alloc((uint32_t)std::max(slotCount, 0), VALUE_UNSET, OBJECT_KIND_STRUCT, true);
    for (uint32_t i = 0; i < g->slotCount; ++i) g->slots[i] = RValue_Unset();
    g->className = "Object";
    g->generation = 4;
    g_GlobalObject = g;
    ScopeChain_Reset(g);
    return g;
}

bool Variable_GetGlobal(int32_t position, int32_t index, RValue* out, bool referenceMode, bool grow) {
    QVObjectBase* g = g_GlobalObject;
    if (!g || g->slotCount == 0 || position < 0 || (uint32_t)position >= g->slotCount) return false;
    RValue* cell = &g->slots[position];
    if (referenceMode && RValue_Kind(*cell) != VALUE_ARRAY) MakeArrayCell(cell, g);
    bool ok;
    {
        SlotContainerScope scope(g);
        ok = Variable_ReadSlot(out, cell, g, index, referenceMode, grow);
    }
    if (out->kind == VALUE_UNSET && (size_t)position < g_Names.globals.size() && g_Names.globals[position]) {
        int32_t fn = Function_Find(g_Names.globals[position].get());
        if (fn >= 0) {
            BuiltinRoutine routine = nullptr;
            int32_t reads = 0;
            Function_GetInfo(fn, nullptr, &routine, nullptr, &reads);
            Method_CreateEmpty(out);
            static_cast<CScriptRef*>(out->obj)->nativeRoutine = routine;
            static_cast<CScriptRef*>(out->obj)->nativeReads = reads;
            return true;
        }
    }
    return ok;
}

bool Variable_EnsureGlobalSlot(int32_t position) {
    QVObjectBase* g = g_GlobalObject;
    if (!g || !g->slots || position < 0 || position >= (1 << 24)) return false;
    if ((uint32_t)position < g->slotCount) return true;
    uint32_t count = (uint32_t)position + 1;
    if (count > g->slotCapacity) {
        uint32_t cap = std::max(count, g->slotCapacity + g->slotCapacity / 2);
        g->slots = (RValue*)MemoryManager_Realloc(g->slots, sizeof(RValue) * g->slotCapacity, sizeof(RValue) * cap);
        for (uint32_t i = g->slotCapacity; i < cap; ++i) g->slots[i] = RValue_Unset();
        g->slotCapacity = cap;
    }
    for (uint32_t i = g->slotCount; i < count; ++i) g->slots[i] = RValue_Unset();
    g->slotCount = count;
    return true;
}

void Variable_SetGlobal(int32_t position, int32_t index, const RValue* value) {
    QVObjectBase* g = g_GlobalObject;
    if (!g || g->slotCount == 0 || position < 0 || (uint32_t)position >= g->slotCount) return;
    RValue* cell = &g->slots[position];
    bool wasUnset = cell->kind == VALUE_UNSET;
    OwnerScope owner(g);
    uint32_t keep = cell->flags;
    Variable_WriteSlot(cell, value, g, index);
    cell->flags = wasUnset ? 7u : keep;
}

void Variable_Global_Init() { g_GlobalSaved.assign(10000, 0); }

bool Variable_GlobalIsSaved(int32_t id) {
    int64_t p = (int64_t)id - VARIABLE_ID_BASE;
    return p >= 0 && (size_t)p < g_GlobalSaved.size() && g_GlobalSaved[(size_t)p];
}

void Variable_SetGlobalSaved(int32_t id, bool saved) {
    int64_t p = (int64_t)id - VARIABLE_ID_BASE;
    if (p < 0 || p > 1000000) return;
    if ((size_t)p >= g_GlobalSaved.size()) g_GlobalSaved.resize((size_t)p + 1, 0);
    g_GlobalSaved[(size_t)p] = saved ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Scope chain: the global object, then whatever the interpreter links.

namespace {
std::vector<QVObjectBase*> g_Scope;

RValue* ScopeCell(QVObjectBase* o, int32_t id) {
    if (o->slots) return (id >= 0 && (uint32_t)id < o->slotCount) ? &o->slots[id] : nullptr;
    return ObjectBase_FindSlot(o, id);
}
}  // namespace

void ScopeChain_Reset(QVObjectBase* first) {
    g_Scope.clear();
    if (first) g_Scope.push_back(first);
}

bool ScopeChain_Get(int32_t id, int32_t index, RValue* out) {
    for (QVObjectBase* o : g_Scope) {
        if (!o->slots && !o->members) continue;
        RValue* cell = ScopeCell(o, id);
        if (!cell || cell->kind == VALUE_UNSET) continue;
        if (cell->kind == VALUE_OBJECT && cell->obj && cell->obj->objectKind == OBJECT_KIND_GETSET) {
            Property_CallGetter(o, out, cell);
            return true;
        }
        return Variable_ReadSlot(out, cell, o, index, false, false);
    }
    return false;
}

void ScopeChain_Set(int32_t id, int32_t index, const RValue* value) {
    if (g_Scope.empty()) return;
    QVObjectBase* target = nullptr;
    RValue* cell = nullptr;
    for (QVObjectBase* o : g_Scope) {
        RValue* c = ScopeCell(o, id);
        if (c && c->kind != VALUE_UNSET) {
            target = o;
            cell = c;
            break;
        }
    }
    if (!target) {
        target = g_Scope.front();
        cell = target->slots ? ScopeCell(target, id) : ObjectBase_GetCell(target, id);
        if (!cell) return;
    }
    if (cell->kind == VALUE_OBJECT && cell->obj && cell->obj->objectKind == OBJECT_KIND_GETSET) {
        Property_CallSetter(target, value, cell);
        return;
    }
    bool wasUnset = cell->kind == VALUE_UNSET;
    uint32_t keep = cell->flags;
    OwnerScope owner(target);
    Variable_WriteSlot(cell, value, target, index);
    cell->flags = wasUnset ? 7u : keep;
}

bool ScopeChain_Delete(int32_t id, int32_t index) {
    for (QVObjectBase* o : g_Scope) {
        RValue* cell = ScopeCell(o, id);
        if (!cell || cell->kind == VALUE_UNSET) continue;
        if (!(cell->flags & MEMBER_CONFIGURABLE)) return false;
        RValue unset = RValue_Unset();
        OwnerScope owner(o);
        Variable_WriteSlot(cell, &unset, o, index);
        return true;
    }
    return true;
}
