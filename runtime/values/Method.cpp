#include "runtime/values/Method.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/Code.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/GC.h"
#include "runtime/values/ObjectProtocol.h"
#include "runtime/values/ScriptTable.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Target.h"
#include "runtime/values/WeakRef.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/core/RobinHoodMap.h"

namespace {

QVObjectBase* g_MethodPrototype = nullptr;

using StaticsCache = RobinHoodMap<int32_t, QVObjectBase*, IntKeyHash>;
struct RoutineKeyHash {
    uint32_t operator()(const void* p) const { return Hash_PointerKey(p); }
};
using RoutineCache = RobinHoodMap<const void*, CScript*, RoutineKeyHash>;
std::unique_ptr<StaticsCache> g_Statics;
std::unique_ptr<RoutineCache> g_RoutineScripts;

// A static struct: extensible, no prototype, a "toString" member, kept alive.
QVObjectBase* MakeStaticStruct(const char* className) {
    QVObjectBase* s = Struct_New();
    s->className = className ? className : "[[Method]]";
    s->flags = OBJECT_FLAG_EXTENSIBLE;
    QVObjectBase* fn = NativeFunction_Create(NativeStruct_ToText, 0, false);
    ObjectBase_SetMemberObject(s, "toString", fn, 6);
    GCObjectContainer_Add(s);
    return s;
}

CScript* ScriptForRoutine(ScriptFunction routine) {
    if (!routine) return nullptr;
    if (!g_RoutineScripts) g_RoutineScripts = std::make_unique<RoutineCache>(8);
    if (CScript** hit = g_RoutineScripts->Lookup((const void*)routine)) return *hit;
    CScript* found = nullptr;
    for (int32_t i = 0; i < Script_Count() && !found; ++i) {
        CScript* s = Script_GetByIndex(i);
        if (s && s->code && s->code->compiled && s->code->compiled->function == (void*)routine) found = s;
    }
    g_RoutineScripts->Insert((const void*)routine, found);
    return found;
}

bool IsNumberLike(uint32_t k) {
    return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL;
}

bool FunctionIndexValid(int32_t i) {
    if (i < 0) return false;
    if (i < Function_Count()) return true;
    return i >= VARIABLE_ID_BASE && Script_GetByIndex(i - VARIABLE_ID_BASE) != nullptr;
}

}  // namespace

CScriptRef::CScriptRef(uint32_t n, uint32_t k) : QVObjectBase(n, k) {
    objectKind = OBJECT_KIND_METHOD;
    capturedScope = RValue_Unset();
    boundSelf = RValue_Unset();
    className = "Function";
    GC_RegisterNew(this);
    prototype = Method_GetSharedPrototype();
}

bool CScriptRef::Mark(uint32_t* bitmap, int bits) {
    if (!QVObjectBase::Mark(bitmap, bits)) return false;
    GC_MarkValue(&capturedScope, this);
    GC_MarkValue(&boundSelf, this);
    GC_MarkObject(staticStruct, false);
    return true;
}

bool CScriptRef::MarkChildren(uint32_t* bitmap, int bits) {
    QVObjectBase::MarkChildren(bitmap, bits);
    for (RValue* v : {&capturedScope, &boundSelf})
        if (RValue_Kind(*v) == VALUE_OBJECT && v->obj) v->obj->MarkSelf(bitmap, bits);
    if (staticStruct) staticStruct->MarkSelf(bitmap, bits);
    return true;
}

void CScriptRef::Free(bool flag) {
    Detach();
    ObjectBase_FreeMembers(this, flag, nullptr);
    delete this;
}

void CScriptRef::FreeDeferred(bool flag, void* decrefList) {
    ObjectBase_FreeMembers(this, flag, (DecrefList*)decrefList);
    delete this;
}

QVObjectBase* Method_GetSharedPrototype() {
    if (!g_MethodPrototype) {
        // Made before any method exists: the prototype's own toString method
        // then finds it set.
        QVObjectBase* p = Struct_New();
        g_MethodPrototype = p;
        p->prototype = nullptr;
        p->className = "[[Method]]";
        p->hookSet = OBJECT_HOOKS_PLAIN;
        QVObjectBase* fn = NativeFunction_Create(Function_ToString, 0, false);
        ObjectBase_SetMemberObject(p, "toString", fn, 6);
        GCObjectContainer_Add(p);
    }
    return g_MethodPrototype;
}

int32_t Method_GetIndex(QVObjectBase* method) {
    if (!ObjectBase_IsMethod(method)) return -1;
    auto* m = static_cast<CScriptRef*>(method);
    if (m->scriptRecord || m->compiledRoutine) {
        for (int32_t i = Script_Count() - 1; i >= 0; --i) {
            CScript* s = Script_GetByIndex(i);
            if (!s) continue;
            bool same = m->scriptRecord ? s == m->scriptRecord
                                        : (s->code && s->code->compiled &&
                                           s->code->compiled->function == (void*)m->compiledRoutine);
            if (same) return i + VARIABLE_ID_BASE;
        }
        return -1;
    }
    if (m->nativeRoutine) {
        for (int32_t i = Function_Count() - 1; i >= 0; --i) {
            BuiltinRoutine routine = nullptr;
            if (Function_GetInfo(i, nullptr, &routine, nullptr) && routine == m->nativeRoutine) return i;
        }
    }
    return -1;
}

void Method_ResetForTests();
void Method_ResetForTests() {
    g_MethodPrototype = nullptr;
    g_Statics.reset();
    g_RoutineScripts.reset();
}

void Method_CreateEmpty(RValue* out) {
    out->v64 = 0;
    out->obj = new CScriptRef();
    out->flags = 0;
    out->kind = VALUE_OBJECT;
}

void Method_Create(RValue* out, ScriptFunction routine, QVObjectBase* boundSelf) {
    Method_CreateEmpty(out);
    auto* m = static_cast<CScriptRef*>(out->obj);
    if (boundSelf) {
        m->boundSelf.obj = boundSelf;
        m->boundSelf.flags = 0;
        m->boundSelf.kind = VALUE_OBJECT;
        GC_WriteBarrier(m, boundSelf);
    }
    m->compiledRoutine = routine;
    CScript* script = ScriptForRoutine(routine);
    if (script) {
        m->scriptRecord = nullptr;  // compiled: the record only names it
        m->name = script->name;
        if (script->codeIndex & 0x80000000) m->flags |= METHOD_FLAG_CONSTRUCTOR;
        QVObjectBase* statics = Script_GetStatic(VARIABLE_ID_BASE + script->index);
        m->staticStruct = statics;
        if (statics) GC_WriteBarrier(m, statics);
    }
}

bool Method_IsCallable(const RValue* v) {
    uint32_t k = RValue_Kind(*v);
    if (k == VALUE_OBJECT) return ObjectBase_IsMethod(v->obj);
    if (IsNumberLike(k)) return FunctionIndexValid(RValue_ToInt32(v));
    return false;
}

void Method_FromFunction(RValue* out, const RValue* self, const RValue* function) {
    // A function index becomes a method on that builtin or script; a method
    // value is rebound. The bound self is a struct or instance, else none.
    QVObjectBase* bound = (RValue_Kind(*self) == VALUE_OBJECT) ? self->obj : nullptr;
    uint32_t k = RValue_Kind(*function);
    if (k == VALUE_OBJECT && ObjectBase_IsMethod(function->obj)) {
        auto* src = static_cast<CScriptRef*>(function->obj);
        Method_CreateEmpty(out);
        auto* m = static_cast<CScriptRef*>(out->obj);
        m->compiledRoutine = src->compiledRoutine;
        m->nativeRoutine = src->nativeRoutine;
        m->nativeReads = src->nativeReads;
        m->scriptRecord = src->scriptRecord;
        m->staticStruct = src->staticStruct;
        if (m->staticStruct) GC_WriteBarrier(m, m->staticStruct);
        m->name = src->name;
        m->flags = src->flags;
        if (bound) {
            m->boundSelf = RValue_Undefined();
            m->boundSelf.obj = bound;
            m->boundSelf.kind = VALUE_OBJECT;
            GC_WriteBarrier(m, bound);
        }
        return;
    }
    int32_t i = RValue_ToInt32(function);
    if (i >= VARIABLE_ID_BASE) {
        CScript* s = Script_GetByIndex(i - VARIABLE_ID_BASE);
        ScriptFunction routine =
            (s && s->code && s->code->compiled) ? (ScriptFunction)s->code->compiled->function : nullptr;
        Method_Create(out, routine, bound);
        auto* m = static_cast<CScriptRef*>(out->obj);
        if (s) {
            m->name = s->name;
            if (!m->staticStruct) m->staticStruct = Script_GetStatic(i);
        }
        return;
    }
    Method_CreateEmpty(out);
    auto* m = static_cast<CScriptRef*>(out->obj);
    BuiltinRoutine routine = nullptr;
    const char* name = nullptr;
    int32_t reads = 0;
    Function_GetInfo(i, &name, &routine, nullptr, &reads);
    m->nativeRoutine = routine;
    m->nativeReads = reads;
    m->name = name;
    if (bound) {
        m->boundSelf.obj = bound;
        m->boundSelf.kind = VALUE_OBJECT;
        m->boundSelf.flags = 0;
        GC_WriteBarrier(m, bound);
    }
}

RValue* Method_Call(QVObjectBase* self, QVObjectBase* other, RValue* result, int argc, const RValue* callee,
                    RValue** args) {
    RValue temp = RValue_Undefined();
    uint32_t k = RValue_Kind(*callee);
    if (IsNumberLike(k)) {
        int32_t i = RValue_ToInt32(callee);
        if (FunctionIndexValid(i)) {
            RValue undef = RValue_Undefined();
            Method_FromFunction(&temp, &undef, callee);
            callee = &temp;
        } else {
            Error_Raise("attempting to call invalid function with script index %d", i);
            Error_Raise("argument is not a method, unable to call");
            return result;
        }
    }
    if (RValue_Kind(*callee) != VALUE_OBJECT || !ObjectBase_IsMethod(callee->obj)) {
        Error_Raise("argument is not a method, unable to call");
        return result;
    }
    RValue_SetUndefined(result);
    auto* m = static_cast<CScriptRef*>(callee->obj);
    if (m->compiledRoutine) {
        if (m->boundSelf.kind == VALUE_OBJECT) self = m->boundSelf.obj;
        m->compiledRoutine(self, other, result, argc, args);
        return result;
    }
    std::vector<RValue> copies((size_t)std::max(argc, 0));
    for (int i = 0; i < argc; ++i) {
        copies[(size_t)i] = RValue_Undefined();
        RValue_CopyConstruct(&copies[(size_t)i], args[i]);
    }
    Method_CallScript(self, other, result, m, argc, copies.data());
    for (RValue& c : copies) RValue_SetUndefined(&c);
    return result;
}

QVObjectBase* Code_GetStatic(CCode* code) {
    if (!code) return nullptr;
    if (!code->staticStruct) code->staticStruct = MakeStaticStruct("[[Method]]");
    return code->staticStruct;
}

QVObjectBase* Script_GetStatic(int32_t id) {
    if (id < VARIABLE_ID_BASE) return nullptr;
    int32_t index = id - VARIABLE_ID_BASE;
    if (!g_Statics) g_Statics = std::make_unique<StaticsCache>(8);
    if (QVObjectBase** hit = g_Statics->Lookup(index)) return *hit;
    QVObjectBase* result = nullptr;
    if (CScript* s = Script_GetByIndex(index)) {
        if (s->code) {
            if (!s->code->staticStruct) s->code->staticStruct = MakeStaticStruct(s->name);
            result = s->code->staticStruct;
        } else {
            result = MakeStaticStruct(s->name);
        }
    } else {
        for (int32_t p = 0; p < Code_Count() && !result; ++p) {
            CCode* c = Code_GetByIndex(p);
            if (c && c->index == index) result = Code_GetStatic(c);
        }
    }
    if (result) g_Statics->Insert(index, result);
    return result;
}

BUILTIN(Function_ToString) {
    auto* o = reinterpret_cast<QVObjectBase*>(self);
    const char* name = (o && o->objectKind == OBJECT_KIND_METHOD) ? static_cast<CScriptRef*>(o)->name : nullptr;
    std::string text = "function";
    if (name && *name) {
        text += ' ';
        text += name;
    }
    RValue_SetStringCopy(result, text.c_str());
}

// ---------------------------------------------------------------------------
// with-iteration

namespace {
void TakeSnapshot(WithIterator* it, const std::vector<QVObjectBase*>& list) {
    it->snapshot = (QVObjectBase**)MemoryManager_Alloc(sizeof(QVObjectBase*) * (list.size() + 1));
    it->snapshot[0] = nullptr;
    for (size_t i = 0; i < list.size(); ++i) it->snapshot[i + 1] = list[i];
    it->cursor = it->snapshot + list.size();  // the entry now running: the last gathered
}
}  // namespace

int32_t With_Begin(WithIterator* it, QVObjectBase** self, QVObjectBase** other, const RValue* target) {
    it->savedSelf = *self;
    it->savedOther = *other;
    it->snapshot = nullptr;
    it->cursor = nullptr;
    uint32_t k = RValue_Kind(*target);
    std::vector<QVObjectBase*> list;
    if (k == VALUE_UNDEFINED) return -1;
    if (k == VALUE_OBJECT) {
        if (!target->obj) return 0;
        list.push_back(target->obj);
    } else if (k == VALUE_REAL || k == VALUE_STRING || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL ||
               k == VALUE_REF) {
        int32_t t = RValue_ToInt32(target);
        if (t == -1 || t == -6) {
            list.push_back(*self);
        } else if (t == -2) {
            list.push_back(it->savedOther);
        } else if (t == -4 || t == -5 || t == -7) {
            return -1;
        } else if (t == -3 || t >= 0) {
            Target_GatherInstances(t, list);
        } else {
            return 0;
        }
    } else {
        Error_Raise("invalid with reference");
        return 0;
    }
    // Only objects may become self.
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    if (list.empty()) return 0;
    *other = it->savedSelf;
    TakeSnapshot(it, list);
    *self = *it->cursor;
    return (int32_t)list.size();
}

bool With_Next(WithIterator* it, QVObjectBase** self) {
    if (!it->snapshot || it->cursor == it->snapshot) return false;
    --it->cursor;
    if (!*it->cursor) return false;  // the end marker
    *self = *it->cursor;
    return true;
}

void With_End(WithIterator* it, QVObjectBase** self, QVObjectBase** other) {
    MemoryManager_Free(it->snapshot);
    it->snapshot = nullptr;
    it->cursor = nullptr;
    *self = it->savedSelf;
    *other = it->savedOther;
}
