#include "runtime/values/ObjectProtocol.h"

#include <json-c/json.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/GC.h"
#include "runtime/values/Method.h"
#include "runtime/values/ScriptSemantics.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Variable.h"
#include "runtime/core/MemoryManager.h"

InterpretedCallFn g_InterpretedCall = nullptr;
bool g_ExceptionUnwinding = false;
json_object* (*g_ValueToJson)(const RValue* value) = nullptr;

namespace {

bool IsDigitName(const char* name) {
    for (const char* p = name; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;  // the empty name counts and means index 0
}

int64_t DigitNameValue(const char* name) {
    int64_t v = 0;
    for (const char* p = name; *p && v < (int64_t)1 << 40; ++p) v = v * 10 + (*p - '0');
    return v;
}

bool HasClass(const QVObjectBase* o, const char* name) { return o->className && std::strcmp(o->className, name) == 0; }

// Internal slot n of an object: direct slot when it has slots, else member id n.
RValue* InternalSlot(QVObjectBase* o, int32_t n) {
    if (o->slots) return (uint32_t)n < o->slotCount ? &o->slots[n] : nullptr;
    return ObjectBase_GetSlot(o, n);
}

QVObjectBase* BackingStore(QVObjectBase* o) {
    RValue* s = InternalSlot(o, 1);
    return (s && s->kind == VALUE_OBJECT) ? s->obj : nullptr;
}

template <typename Hook>
Hook FindHook(QVObjectBase* o, Hook QVObjectBase::Hooks::*field) {
    for (QVObjectBase* p = o; p; p = p->prototype)
        if (const QVObjectBase::Hooks* hooks = ObjectBase_Hooks(p); hooks && hooks->*field) return hooks->*field;
    return nullptr;
}

bool IsGetSet(const RValue* v) {
    return RValue_Kind(*v) == VALUE_OBJECT && v->obj && v->obj->objectKind == OBJECT_KIND_GETSET;
}

bool SameValue(const RValue* a, const RValue* b) {
    uint32_t ka = RValue_Kind(*a);
    if (ka != RValue_Kind(*b)) return false;
    switch (ka) {
    case VALUE_REAL: return a->real == b->real;
    case VALUE_STRING: return std::strcmp(SharedString_Text(a->str), SharedString_Text(b->str)) == 0;
    case VALUE_UNDEFINED:
    case VALUE_NULL: return true;
    case VALUE_OBJECT: return a->obj == b->obj;
    default: return false;
    }
}

void CopyInto(RValue* cell, const RValue* value, uint32_t flags) {
    if (cell == value) return;
    RValue copy;
    std::memcpy(&copy, value, sizeof copy);
    RValue_SetUndefined(cell);
    RValue_CopyConstruct(cell, &copy);
    cell->flags = flags;
}

// Runs one of a getter/setter pair's methods with self as self and other.
void CallPairMethod(QVObjectBase* self, RValue* out, QVObjectBase* method, int argc, RValue* args) {
    auto* m = static_cast<CScriptRef*>(method);
    if (m->scriptRecord && g_InterpretedCall) {
        g_InterpretedCall(self, self, out, method, argc, args, true);
    } else if (m->nativeRoutine) {
        Function_CallRoutine(m->nativeRoutine, m->nativeReads, out, reinterpret_cast<CInstance*>(self),
                             reinterpret_cast<CInstance*>(self), argc, args);
    } else if (m->compiledRoutine) {
        std::vector<RValue*> ptrs((size_t)argc);
        for (int i = 0; i < argc; ++i) ptrs[(size_t)i] = &args[i];
        m->compiledRoutine(self, self, out, argc, ptrs.data());
    }
}

}  // namespace

const QVObjectBase::Hooks* ObjectBase_Hooks(const QVObjectBase* o) {
    static constexpr QVObjectBase::Hooks kTables[] = {
        {Object_GetOwnMember, Object_DeleteMember, Object_DefineOwnMember},
        {Arguments_Get, Object_DeleteMember, Object_DefineOwnMember},
    };
    return o->hookSet == OBJECT_HOOKS_NONE ? nullptr : &kTables[o->hookSet - 1];
}

void RValue_CopyConstruct(RValue* dst, const RValue* src) {
    dst->kind = src->kind;
    dst->flags = src->flags;
    if (RValue_IsReleasable(src->kind)) {
        dst->v64 = 0;
        RValue_CopyPayload(dst, src);
    } else {
        dst->v64 = src->v64;
    }
}

// ---------------------------------------------------------------------------
// Lookup, define, put and delete

void Object_GetOwnMember(QVObjectBase* o, RValue* out, const char* name) {
    *out = RValue_Unset();
    if (!o->members) return;
    RValue* cell = ObjectBase_FindSlot(o, Variable_SlotIdForName(name));
    if (cell) std::memcpy(out, cell, sizeof(RValue));
}

void Object_GetMember(QVObjectBase* o, RValue* out, const char* name) {
    *out = RValue_Unset();
    for (QVObjectBase* p = o; p; p = p->prototype) {
        QVObjectBase::GetHook hook = FindHook(p, &QVObjectBase::Hooks::get);
        if (!hook) return;
        hook(p, out, name);
        if (out->kind != VALUE_UNSET) return;
    }
}

void Object_GetResolved(QVObjectBase* o, RValue* out, const char* name) {
    RValue v;
    Object_GetMember(o, &v, name);
    uint32_t k = RValue_Kind(v);
    if (k == VALUE_UNDEFINED || v.kind == VALUE_UNSET) {
        *out = v;
        return;
    }
    if (IsGetSet(&v)) {
        *out = RValue_Undefined();
        Property_CallGetter(o, out, &v);
        return;
    }
    *out = RValue_Undefined();
    RValue_CopyConstruct(out, &v);
}

bool Object_GetByKey(const RValue* value, const RValue* key, RValue* out) {
    if (RValue_Kind(*value) != VALUE_OBJECT || !value->obj) return false;
    QVObjectBase* o = value->obj;
    if (HasClass(o, "Array")) {
        QVObjectBase* store = BackingStore(o);
        *out = RValue_Undefined();
        if (!store || RValue_Kind(*key) == VALUE_UNDEFINED) return true;
        int32_t i = RValue_ToInt32(key);  // a number key is truncated
        if (i >= 0 && (uint32_t)i < store->slotCount) RValue_CopyConstruct(out, &store->slots[i]);
        return true;
    }
    std::string name = RValue_ToText(key);
    RValue found;
    Object_GetMember(o, &found, name.c_str());
    if (found.kind == VALUE_UNSET) return false;
    *out = RValue_Undefined();
    RValue_CopyConstruct(out, &found);
    return true;
}

int Object_DefineOwnMember(QVObjectBase* o, const char* name, RValue* d, bool throwFlag) {
    const int reject = throwFlag ? 2 : 0;
    RValue current = RValue_Unset();
    if (QVObjectBase::GetHook hook = FindHook(o, &QVObjectBase::Hooks::get)) hook(o, &current, name);
    if (current.kind == VALUE_UNSET || RValue_Kind(current) == VALUE_UNDEFINED) {
        if (!ObjectBase_IsExtensible(o)) return reject;
        CopyInto(ObjectBase_GetSlot(o, Variable_SlotIdForName(name)), d, d->flags);
        return 1;
    }
    if (d->kind == VALUE_UNSET || (SameValue(d, &current) && d->flags == current.flags)) return 1;
    uint32_t cf = current.flags, df = d->flags;
    if (!(cf & MEMBER_CONFIGURABLE)) {
        if (df & MEMBER_CONFIGURABLE) return reject;
        if ((df & MEMBER_ENUMERABLE) && !(cf & MEMBER_ENUMERABLE)) return reject;
    }
    bool curPair = IsGetSet(&current), dPair = IsGetSet(d);
    if (curPair != dPair) {
        if (!(cf & MEMBER_CONFIGURABLE)) return reject;
        df = (df & ~3u) | (df & cf & 3u);
    } else if (curPair && dPair) {
        Error_Raise("these are both accessors i guess??");
    } else if (!(cf & (MEMBER_CONFIGURABLE | MEMBER_WRITABLE))) {
        if ((df & MEMBER_WRITABLE) || !SameValue(d, &current)) return reject;
    }
    CopyInto(ObjectBase_GetSlot(o, Variable_SlotIdForName(name)), d, df);
    return 1;
}

bool Object_CanPut(QVObjectBase* o, const char* name) {
    RValue own = RValue_Unset();
    Object_GetOwnMember(o, &own, name);
    if (own.kind != VALUE_UNSET) {
        if (IsGetSet(&own)) {
            RValue* setter = InternalSlot(own.obj, 1);
            return setter && setter->kind != VALUE_UNSET && RValue_Kind(*setter) != VALUE_UNDEFINED;
        }
        return (own.flags & MEMBER_WRITABLE) != 0;
    }
    if (!o->prototype) return ObjectBase_IsExtensible(o);
    RValue inherited;
    Object_GetMember(o->prototype, &inherited, name);
    if (inherited.kind == VALUE_UNSET || IsGetSet(&inherited)) return ObjectBase_IsExtensible(o);
    return (inherited.flags & MEMBER_WRITABLE) != 0;
}

void Object_Put(QVObjectBase* o, const RValue* value, const char* name, bool throwFlag) {
    if (!Object_CanPut(o, name)) {
        if (throwFlag) Error_Raise("NoMessage");
        return;
    }
    RValue own = RValue_Unset();
    Object_GetOwnMember(o, &own, name);
    QVObjectBase::DefineHook define = FindHook(o, &QVObjectBase::Hooks::define);
    if (!define) define = Object_DefineOwnMember;
    if (own.kind == VALUE_UNSET || IsGetSet(&own)) {
        RValue found;
        Object_GetMember(o, &found, name);
        if (IsGetSet(&found)) {
            Property_CallSetter(o, value, &found);
            return;
        }
        RValue d;
        std::memcpy(&d, value, sizeof d);
        d.flags = 7;
        define(o, name, &d, throwFlag);
        return;
    }
    RValue d;
    std::memcpy(&d, value, sizeof d);
    d.flags = own.flags;
    if (HasClass(o, "Array")) Array_PutByName(o, &d, name);
    else if (HasClass(o, "Arguments")) Arguments_Put(o, &d, name);
    else define(o, name, &d, throwFlag);
}

void Object_DeleteMember(QVObjectBase* o, RValue* out, const char* name, bool strict) {
    RValue_SetUndefined(out);
    if (IsDigitName(name) && (HasClass(o, "Array") || HasClass(o, "Arguments"))) {
        QVObjectBase* store = HasClass(o, "Array") ? BackingStore(o) : BackingStore(o);
        int64_t i = DigitNameValue(name);
        bool ok = store && i >= 0 && (uint64_t)i < store->slotCount && store->slots;
        if (ok) RValue_SetUndefined(&store->slots[i]);
        *out = RValue_Bool(ok);
        return;
    }
    int32_t id = Variable_FindSlotIdForName(name);
    RValue* cell = id >= 0 ? ObjectBase_FindSlot(o, id) : nullptr;
    if (!cell || cell->kind == VALUE_UNSET) {
        *out = RValue_Bool(true);
        return;
    }
    if (!(cell->flags & MEMBER_CONFIGURABLE)) {
        if (strict) Error_Raise("Trying to delete a non-configurable variable in a strict mode script.");
        *out = RValue_Bool(false);
        return;
    }
    RValue_SetUndefined(cell);
    *cell = RValue_Unset();
    *out = RValue_Bool(true);
}

// ---------------------------------------------------------------------------
// Arguments and array objects

void Arguments_Get(QVObjectBase* o, RValue* out, const char* name) {
    QVObjectBase* store = BackingStore(o);
    if (IsDigitName(name) && store) {
        int64_t i = DigitNameValue(name);
        if ((uint64_t)i < store->slotCount) {
            *out = RValue_Undefined();
            RValue_CopyConstruct(out, &store->slots[i]);
            return;
        }
    }
    Object_GetOwnMember(o, out, name);
}

void Arguments_Put(QVObjectBase* o, const RValue* value, const char* name) {
    QVObjectBase* store = BackingStore(o);
    if (IsDigitName(name) && store) {
        int64_t i = DigitNameValue(name);
        if ((uint64_t)i < store->slotCount) {
            CopyInto(&store->slots[i], value, value->flags);
            return;
        }
    }
    QVObjectBase::DefineHook define = FindHook(o, &QVObjectBase::Hooks::define);
    RValue d;
    std::memcpy(&d, value, sizeof d);
    (define ? define : Object_DefineOwnMember)(o, name, &d, false);
}

void Array_PutByName(QVObjectBase* o, const RValue* value, const char* name) {
    if (IsDigitName(name) && *name) {
        QVObjectBase* store = BackingStore(o);
        if (store) {
            Object_SetIndexedSlot(store, (int32_t)DigitNameValue(name), value);
        } else {
            CopyInto(ObjectBase_GetSlot(o, Variable_SlotIdForName(name)), value, 0);
        }
        return;
    }
    QVObjectBase::DefineHook define = FindHook(o, &QVObjectBase::Hooks::define);
    RValue d;
    std::memcpy(&d, value, sizeof d);
    (define ? define : Object_DefineOwnMember)(o, name, &d, false);
}

bool Object_SetIndexedSlot(QVObjectBase* o, int32_t index, const RValue* value) {
    if (index < 0) return true;
    if ((uint32_t)index >= o->slotCapacity) {
        uint32_t cap = std::max<uint32_t>(o->slotCapacity * 3 / 2, (uint32_t)index + 1);
        o->slots = (RValue*)MemoryManager_Realloc(o->slots, sizeof(RValue) * o->slotCapacity, sizeof(RValue) * cap);
        for (uint32_t i = o->slotCapacity; i < cap; ++i) o->slots[i] = RValue_Unset();
        o->slotCapacity = cap;
    }
    if ((uint32_t)index >= o->slotCount) {
        for (uint32_t i = o->slotCount; i < (uint32_t)index; ++i)
            if (o->slots[i].kind == VALUE_UNSET) o->slots[i] = RValue_Undefined();
        o->slotCount = (uint32_t)index + 1;
    }
    CopyInto(&o->slots[index], value, 6);
    return true;
}

// ---------------------------------------------------------------------------
// Getter/setter pairs and calls

void Property_CallGetter(QVObjectBase* self, RValue* out, const RValue* p) {
    if (!IsGetSet(p)) return;
    RValue* getter = InternalSlot(p->obj, 0);
    if (!getter || getter->kind == VALUE_UNSET || !getter->obj) {
        RValue_SetUndefined(out);
        return;
    }
    CallPairMethod(self, out, getter->obj, 0, nullptr);
}

void Property_CallSetter(QVObjectBase* self, const RValue* value, RValue* p) {
    if (!IsGetSet(p)) return;
    RValue* setter = InternalSlot(p->obj, 1);
    if (!setter || setter->kind == VALUE_UNSET || !setter->obj) {
        RValue_SetUndefined(p);
        return;
    }
    RValue arg;
    std::memcpy(&arg, value, sizeof arg);
    RValue scratch = RValue_Undefined();
    CallPairMethod(self, &scratch, setter->obj, 1, &arg);
    RValue_Free(&scratch);
}

int Method_CallScript(QVObjectBase* self, QVObjectBase* other, RValue* result, QVObjectBase* method, int argc,
                      RValue* args) {
    auto* m = static_cast<CScriptRef*>(method);
    if (m->boundSelf.kind == VALUE_OBJECT && m->boundSelf.obj) self = m->boundSelf.obj;
    if (m->scriptRecord) {
        if (g_InterpretedCall) g_InterpretedCall(self, other, result, method, argc, args, false);
    } else if (m->nativeRoutine) {
        OwnerScope owner(self);
        Function_CallRoutine(m->nativeRoutine, m->nativeReads, result, reinterpret_cast<CInstance*>(self),
                             reinterpret_cast<CInstance*>(other), argc, args);
    } else if (m->compiledRoutine) {
        OwnerScope owner(self);
        std::vector<RValue*> ptrs((size_t)std::max(argc, 0));
        for (int i = 0; i < argc; ++i) ptrs[(size_t)i] = &args[i];
        m->compiledRoutine(self, other, result, argc, ptrs.data());
    }
    return g_ExceptionUnwinding ? 2 : 0;
}

int Method_CallIfCallable(QVObjectBase* self, RValue* result, const RValue* value, int argc, RValue* args) {
    if (RValue_Kind(*value) != VALUE_OBJECT || !ObjectBase_IsMethod(value->obj)) return 1;
    return Method_CallScript(self, self, result, value->obj, argc, args);
}

void Arguments_Create(RValue* out, QVObjectBase* method, int argc, RValue* args, bool leaveOutCallee) {
    Struct_Create(out);
    QVObjectBase* a = out->obj;
    OwnerScope owner(a);
    a->hookSet = OBJECT_HOOKS_ARGUMENTS;
    a->className = "Arguments";
    ObjectBase_SetMemberInt(a, "length", argc, 6);
    RValue declared;
    Object_GetMember(method, &declared, "length");
    int32_t length = declared.kind == VALUE_UNSET ? 0 : RValue_ToInt32(&declared);
    int32_t n = std::max(length, argc);
    QVObjectBase* store = ObjectBase_Alloc((uint32_t)n, VALUE_UNDEFINED, OBJECT_KIND_STRUCT, true);
    RValue* slot1 = ObjectBase_GetSlot(a, 1);
    RValue_SetUndefined(slot1);
    slot1->obj = store;
    slot1->kind = VALUE_OBJECT;
    GC_WriteBarrier(a, store);
    for (int i = argc - 1; i >= 0; --i) CopyInto(&store->slots[i], &args[i], 7);
    if (!leaveOutCallee) {
        RValue callee = RValue_Undefined();
        callee.obj = method;
        callee.kind = VALUE_OBJECT;
        callee.flags = 6;
        QVObjectBase::DefineHook define = FindHook(a, &QVObjectBase::Hooks::define);
        (define ? define : Object_DefineOwnMember)(a, "callee", &callee, false);
    }
}

QVObjectBase* NativeFunction_Create(BuiltinRoutine routine, int32_t argumentCount, bool withConstructor) {
    auto* m = new CScriptRef();
    m->className = "Function";
    m->flags |= OBJECT_FLAG_EXTENSIBLE;
    m->hookSet = OBJECT_HOOKS_PLAIN;
    m->nativeRoutine = routine;
    m->instanceTest = [](QVObjectBase* fn, const RValue* v) -> int {
        if (RValue_Kind(*v) != VALUE_OBJECT || !v->obj) return 0;
        RValue* proto = ObjectBase_FindSlot(fn, 0);
        if (!proto || proto->kind != VALUE_OBJECT) return 2;
        for (QVObjectBase* p = v->obj->prototype; p; p = p->prototype)
            if (p == proto->obj) return 1;
        return 0;
    };
    if (withConstructor) m->constructorHook = PlainObject_Construct;
    ObjectBase_SetMemberInt(m, "length", argumentCount, 0);
    return m;
}

void PlainObject_Construct(RValue* out, QVObjectBase*, QVObjectBase*, int, RValue*) {
    RValue_SetUndefined(out);
    Struct_Create(out);
}

// ---------------------------------------------------------------------------
// Text and JSON

namespace {
std::vector<QVObjectBase*> g_Rendering;  // structs being rendered further up

struct RenderGuard {
    explicit RenderGuard(QVObjectBase* o) { g_Rendering.push_back(o); }
    ~RenderGuard() { g_Rendering.pop_back(); }
};

bool BeingRendered(QVObjectBase* o) {
    for (QVObjectBase* r : g_Rendering)
        if (r == o) return true;
    return false;
}

void AppendMembers(std::string& text, QVObjectBase* from, QVObjectBase* self, bool& first) {
    if (!from->members) return;
    from->members->ForEach([&](int32_t id, RValue* cell) {
        if (cell->kind == VALUE_UNSET) return;
        if (!first) text += ", ";
        first = false;
        const char* name = Variable_GetName(-1, id);
        if (name && std::strcmp(name, "<unknown variable>") != 0) text += name;
        text += " : ";
        if (RValue_Kind(*cell) == VALUE_UNDEFINED) {
            text += "undefined";
        } else if (RValue_Kind(*cell) == VALUE_OBJECT && cell->obj && BeingRendered(cell->obj)) {
            text += "\"Warning: recursive struct found\"";
        } else {
            RValue v = RValue_Unset();
            Variable_ReadSlot(&v, cell, self, ARRAY_INDEX_WHOLE, false, false);
            RValue_AppendText(text, &v);
            RValue_Free(&v);
        }
    });
}
}  // namespace

void Struct_ToText(RValue* out, QVObjectBase* o) {
    std::string text = "{ ";
    if (o) {
        RenderGuard guard(o);
        bool first = true;
        AppendMembers(text, o, o, first);
    }
    text += " }";
    RValue_SetStringCopy(out, text.c_str());
}

BUILTIN(NativeStruct_ToText) {
    auto* obj = reinterpret_cast<QVObjectBase*>(self);
    std::string text = "{ ";
    if (obj) {
        RenderGuard guard(obj);
        bool first = true;
        AppendMembers(text, obj, obj, first);
        for (QVObjectBase* p = obj->prototype; p; p = p->prototype) {
            text += ", ";
            first = true;
            AppendMembers(text, p, obj, first);
        }
    }
    text += " }";
    RValue_SetStringCopy(result, text.c_str());
}

json_object* Struct_ToJson(QVObjectBase* o) {
    json_object* obj = json_object_new_object();
    RenderGuard guard(o);
    for (QVObjectBase* p = o; p; p = p->prototype) {
        if (!p->members) continue;
        p->members->ForEach([&](int32_t id, RValue* cell) {
            if (cell->kind == VALUE_UNSET) return;
            if (RValue_Kind(*cell) == VALUE_OBJECT && ObjectBase_IsMethod(cell->obj)) return;
            RValue v = RValue_Unset();
            Variable_ReadSlot(&v, cell, o, ARRAY_INDEX_WHOLE, false, false);
            json_object* j = nullptr;
            if (g_ValueToJson) {
                j = g_ValueToJson(&v);
            } else {
                switch (RValue_Kind(v)) {
                case VALUE_STRING: j = json_object_new_string(RValue_Text(&v)); break;
                case VALUE_REAL: j = json_object_new_double(v.real); break;
                case VALUE_BOOL: j = json_object_new_boolean(v.real != 0); break;
                case VALUE_INT32: j = json_object_new_int(v.v32); break;
                case VALUE_INT64: j = json_object_new_int64(v.v64); break;
                case VALUE_OBJECT: j = v.obj && !BeingRendered(v.obj) ? Struct_ToJson(v.obj) : nullptr; break;
                default: j = nullptr; break;
                }
            }
            json_object_object_add(obj, Variable_GetName(-1, id), j);
            RValue_Free(&v);
        });
    }
    return obj;
}
