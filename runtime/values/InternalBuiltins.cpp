// The internal builtins behind the language constructs: object and array
// literals, new, throw and try, typeof, instanceof, delete, and the
// references to self, other, the global object and null.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/Code.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Exception.h"
#include "runtime/values/Function.h"
#include "runtime/values/GC.h"
#include "runtime/values/Method.h"
#include "runtime/values/ObjectProtocol.h"
#include "runtime/values/ScriptSemantics.h"
#include "runtime/values/ScriptTable.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Target.h"
#include "runtime/values/WeakRef.h"

namespace {

RValue g_PendingException = {{0}, 0, VALUE_UNDEFINED};
bool g_ExceptionPending = false;
QVObjectBase* g_GlobalScope = nullptr;

QVObjectBase* Obj(CInstance* p) { return reinterpret_cast<QVObjectBase*>(p); }

void SetObject(RValue* r, QVObjectBase* o) {
    RValue_SetUndefined(r);
    r->obj = o;
    r->kind = VALUE_OBJECT;
}

// No interpreter context takes the exception: rethrow or report it.
void DispatchToNative() {
    RValue& p = g_PendingException;
    if (RValue_Kind(p) == VALUE_OBJECT && p.obj && p.obj->className &&
        std::strcmp(p.obj->className, "QVKIVException") == 0) {
        QVKIVException e{p};
        throw e;
    }
    RValue text = RValue_Undefined();
    JS_ToString(&text, &p);
    if (RValue_Kind(text) != VALUE_STRING) {
        RValue_Free(&text);
        return;
    }
    RValue callstack = RValue_Unset();
    if (RValue_Kind(p) == VALUE_OBJECT && p.obj) {
        int32_t id = Variable_FindSlotIdForName("callstack");
        RValue* cell = id >= 0 ? ObjectBase_FindSlot(p.obj, id) : nullptr;
        if (cell && cell->kind != VALUE_UNSET) RValue_Copy(&callstack, cell);
    }
    if (callstack.kind != VALUE_UNSET) {
        std::string cs = RValue_ToText(&callstack);
        Error_Raise("Unable to find a handler for exception %s\n%s\n", RValue_Text(&text), cs.c_str());
    } else {
        Error_Raise("Unable to find a handler for exception %s\n", RValue_Text(&text));
    }
    RValue_Free(&callstack);
    RValue_Free(&text);
}

}  // namespace

// The interpreter installs its own dispatch; compiled code has none.
bool (*g_InterpreterDispatch)() = nullptr;

void Exception_Dispatch() {
    if (g_InterpreterDispatch && g_InterpreterDispatch()) return;
    DispatchToNative();
}

void Exception_SetPending(const RValue* value) {
    RValue_SetUndefined(&g_PendingException);
    RValue_CopyConstruct(&g_PendingException, value);
    g_ExceptionPending = true;
    Exception_Dispatch();
}

void Error_ThrowReference(const char* message) {
    RValue err = RValue_Undefined();
    Struct_Create(&err);
    QVObjectBase* e = err.obj;
    e->className = "Error";
    ObjectBase_SetMemberString(e, "message", message ? message : "", 0);
    ObjectBase_SetMemberString(e, "name", "ReferenceError", 0);
    ObjectBase_SetMemberString(e, "callstack", "", 0);
    QVObjectBase* holder = Struct_New();
    holder->prototype = nullptr;
    ObjectBase_SetMemberObject(holder, "constructor", e, 6);
    RValue* slot0 = ObjectBase_GetSlot(e, 0);
    slot0->obj = holder;
    slot0->kind = VALUE_OBJECT;
    slot0->flags = 6;
    GC_WriteBarrier(e, holder);
    Exception_SetPending(&err);
}

namespace {

static BUILTIN(F_NewKIVObject) {
    RValue_SetUndefined(result);
    Struct_Create(result);
    QVObjectBase* made = result->obj;
    RValue c = RValue_Undefined();
    if (argc >= 1 && RValue_Kind(args[0]) == VALUE_OBJECT) {
        c = args[0];
    } else if (argc >= 1 && args[0].kind == VALUE_UNSET) {
        Error_ThrowReference("Trying to find a constructor which does not exist");
        c = args[0];
    } else if (argc >= 1) {
        int32_t n = RValue_ToInt32(&args[0]);
        CScript* s = n >= VARIABLE_ID_BASE ? Script_GetByIndex(n - VARIABLE_ID_BASE) : nullptr;
        if (!s) {
            c = args[0];
        } else {
            const char* full = s->name ? s->name : "";
            const char* shortName = std::strlen(full) > 11 ? full + 11 : "";
            RValue* member = g_GlobalObject ? ObjectBase_GetMember(g_GlobalObject, shortName) : nullptr;
            if (member && member->kind != VALUE_UNSET) {
                c = *member;
            } else if (g_GlobalObject) {
                RValue nothing = RValue_Undefined();
                nothing.kind = VALUE_OBJECT;
                RValue made2 = RValue_Undefined();
                Method_FromFunction(&made2, &nothing, &args[0]);
                ObjectBase_SetMemberValue(g_GlobalObject, shortName, &made2, 0);
                c = made2;
            } else {
                RValue undef = RValue_Undefined();
                Method_FromFunction(&c, &undef, &args[0]);
            }
        }
    }
    if (RValue_Kind(c) != VALUE_OBJECT || !ObjectBase_IsMethod(c.obj)) {
        Error_Raise("Trying to construct something that isn't a function");
        return;
    }
    auto* m = static_cast<CScriptRef*>(c.obj);
    made->prototype = m->staticStruct;
    if (m->staticStruct) GC_WriteBarrier(made, m->staticStruct);
    OwnerScope owner(made);
    if (m->name) made->className = m->name;
    if (!(m->flags & METHOD_FLAG_CONSTRUCTOR)) Error_Raise("target function for 'new' must be a constructor");
    std::vector<RValue*> ptrs;
    for (int i = 1; i < argc; ++i) ptrs.push_back(&args[i]);
    RValue scratch = RValue_Undefined();
    Method_Call(made, Obj(self), &scratch, argc - 1, &c, ptrs.data());
    RValue_Free(&scratch);
}

static BUILTIN(F_NewKIVArray) {
    RValue_SetUndefined(result);
    intptr_t savedOwner = g_CurrentArrayOwner;
    g_CurrentArrayOwner = 0;
    RValue_SetNewArray(result, argc);
    OwnerScope owner(Obj(self));
    for (int i = argc - 1; i >= 0; --i) Array_StoreElement(result, &args[i], Obj(self), i);
    g_CurrentArrayOwner = savedOwner;
}

static BUILTIN(F_This) { SetObject(result, Obj(self)); }
static BUILTIN(F_Other) { SetObject(result, Obj(other)); }
static BUILTIN(F_Global) { SetObject(result, g_GlobalObject); }
static BUILTIN(F_GlobalScope) {
    SetObject(result, g_GlobalScope ? g_GlobalScope : g_GlobalObject);
}
static BUILTIN(F_Null) {
    RValue_SetUndefined(result);
    *result = RValue_Null();
}
static BUILTIN(F_NullObject) { SetObject(result, nullptr); }

// Try blocks live in interpreter frames; compiled code uses C++ try/catch.
bool (*g_TryHook)(int32_t catchTarget, int32_t finallyTarget) = nullptr;
void (*g_TryUnhook)() = nullptr;

static BUILTIN(F_TryHook) {
    if (g_TryHook && argc >= 2) g_TryHook(RValue_ToInt32(&args[0]), RValue_ToInt32(&args[1]));
}
static BUILTIN(F_TryUnhook) {
    if (g_TryUnhook) g_TryUnhook();
}
static BUILTIN(F_Throw) {
    RValue v = argc > 0 ? args[0] : RValue_Undefined();
    Exception_SetPending(&v);
}
static BUILTIN(F_FinishCatch) {
    g_ExceptionPending = false;
}
static BUILTIN(F_FinishFinally) {
    if (g_ExceptionPending) Exception_Dispatch();
    RValue_SetUndefined(result);
    RValue_CopyConstruct(result, &g_PendingException);
}
static BUILTIN(F_Print) {
    const char* text = argc > 0 ? Arg_GetString(args, 0) : "";
    std::fputs(text, stdout);
    std::fflush(stdout);
}
static BUILTIN(F_Fail) {
    Error_RaiseText(argc > 0 ? Arg_GetString(args, 0) : "");
}

const char* TypeName(const RValue* v) {
    switch (RValue_Kind(*v)) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_REF: return "number";
    case VALUE_STRING: return "string";
    case VALUE_UNDEFINED:
    case VALUE_UNSET: return "undefined";
    case VALUE_OBJECT: return ObjectBase_IsMethod(v->obj) ? "function" : "object";
    case VALUE_NULL: return "object";
    case VALUE_BOOL: return "boolean";
    default: return "[[unknown]]";
    }
}

static BUILTIN(F_TypeOf) {
    RValue u = RValue_Undefined();
    RValue_SetStringCopy(result, TypeName(argc > 0 ? &args[0] : &u));
}

static BUILTIN(F_New) {
    if (argc >= 1 && RValue_Kind(args[0]) == VALUE_OBJECT) {
        QVObjectBase* o = args[0].obj;
        if (!ObjectBase_IsMethod(o)) {
            Error_Raise("Trying to construct something that isn't a function");
            return;
        }
        auto* m = static_cast<CScriptRef*>(o);
        if (!m->constructorHook) {
            Error_Raise("Trying to construct something that does not have a constructor");
            return;
        }
        OwnerScope owner(o);
        m->constructorHook(result, o, Obj(other), argc - 1, args + 1);
        return;
    }
    if (argc >= 1 && args[0].kind == VALUE_UNSET) Error_ThrowReference("Trying to find a constructor which does not exist");
    else Error_Raise("Trying to construct something which isn't an object");
}

static BUILTIN(F_Delete) {
    if (argc > 0) RValue_SetUndefined(&args[0]);
    RValue_SetUndefined(result);
}

static BUILTIN(F_ExceptionUnhandledHandler) {
    RValue handler = argc > 0 ? args[0] : RValue_Undefined();
    RValue made = RValue_Undefined();
    uint32_t k = RValue_Kind(handler);
    if (k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL) {
        int32_t i = RValue_ToInt32(&handler);
        bool valid = i >= 0 && (i < Function_Count() || (i > 99999 && Script_GetByIndex(i - VARIABLE_ID_BASE)));
        if (!valid) {
            Error_Raise("attempting to call invalid function with script index %d", i);
            return;
        }
        RValue undef = RValue_Undefined();
        Method_FromFunction(&made, &undef, &handler);
        handler = made;
    } else if (k != VALUE_UNDEFINED && !JS_IsCallable(&handler)) {
        Error_Raise("argument needs to be callable");
        return;
    }
    if (RValue_Kind(g_ExceptionHandler) == VALUE_OBJECT) GCObjectContainer_Remove(g_ExceptionHandler.obj);
    if (RValue_Kind(handler) == VALUE_OBJECT) GCObjectContainer_Add(handler.obj);
    RValue_SetUndefined(result);
    *result = g_ExceptionHandler;
    g_ExceptionHandler = handler;
}

static BUILTIN(F_InstanceOf) {
    if (argc < 2) return;
    if (args[1].kind == VALUE_UNSET) {
        Error_ThrowReference("lhs of instanceof does not exist");
        return;
    }
    if (args[0].kind == VALUE_UNSET) {
        Error_ThrowReference("rhs of instanceof does not exist");
        return;
    }
    RValue_SetUndefined(result);
    *result = RValue_Bool(false);
    if (RValue_Kind(args[0]) != VALUE_OBJECT) {
        Error_Raise("Trying to look for instances of something which isn't an object");
        return;
    }
    QVObjectBase* fn = args[0].obj;
    if (!fn) return;
    if (!ObjectBase_IsMethod(fn)) {
        Error_Raise("Trying to find instances of something which isn't a function (2)");
        return;
    }
    auto* m = static_cast<CScriptRef*>(fn);
    if (!m->instanceTest) {
        Error_Raise("Trying to find instances of something which isn't a function (1)");
        return;
    }
    int r = m->instanceTest(fn, &args[1]);
    if (r == 2) Error_Raise("Left-hand side of instanceof is not an object");
    else *result = RValue_Bool(r == 1);
}

static BUILTIN(F_GetInstance) {
    std::vector<QVObjectBase*> list;
    if (argc > 0) Target_GatherInstances(RValue_ToInt32(&args[0]), list);
    SetObject(result, list.empty() ? nullptr : list.back());
}

static BUILTIN(F_NewObject) {
    RValue_SetUndefined(result);
    Struct_Create(result);
    QVObjectBase* o = result->obj;
    OwnerScope owner(o);
    for (int i = 0; i + 1 <= argc; i += 2) {
        const char* name = RValue_Kind(args[i]) == VALUE_STRING ? RValue_Text(&args[i]) : Arg_GetString(args, i);
        RValue* cell = ObjectBase_GetSlot(o, Variable_SlotIdForName(name));
        RValue_SetUndefined(cell);
        if (i + 1 < argc) RValue_CopyConstruct(cell, &args[i + 1]);
        cell->flags = 7;
    }
}

static BUILTIN(F_NewProperty) {
    QVObjectBase* pair = ObjectBase_Alloc(2, VALUE_UNSET, OBJECT_KIND_GETSET, true);
    if (argc > 1 && RValue_Kind(args[1]) == VALUE_OBJECT) {
        pair->slots[0].obj = args[1].obj;
        pair->slots[0].kind = VALUE_ACCESSOR;
        GC_WriteBarrier(pair, args[1].obj);
    }
    if (argc > 0 && RValue_Kind(args[0]) == VALUE_OBJECT) {
        pair->slots[1].obj = args[0].obj;
        pair->slots[1].kind = VALUE_ACCESSOR;
        GC_WriteBarrier(pair, args[0].obj);
    }
    SetObject(result, pair);
}

static BUILTIN(F_CopyStatic) {
    if (argc < 1) return;
    int32_t index = RValue_ToInt32(&args[0]);
    if (index >= VARIABLE_ID_BASE) index -= VARIABLE_ID_BASE;
    CScript* s = Script_GetByIndex(index);
    QVObjectBase* target = Obj(self);
    if (!s || !s->code || !s->code->staticStruct || !target || !target->prototype) return;
    QVObjectBase* proto = target->prototype;
    if (RValue* marker = ObjectBase_FindSlot(proto, 99999); marker && marker->kind != VALUE_UNSET) return;
    QVObjectBase* statics = s->code->staticStruct;
    if (!statics->members) return;
    OwnerScope owner(proto);
    statics->members->ForEach([&](int32_t id, RValue* cell) {
        if (id == 99999 || cell->kind == VALUE_UNSET) return;
        RValue* dst = ObjectBase_GetSlot(proto, id);
        RValue_SetUndefined(dst);
        RValue_CopyConstruct(dst, cell);
    });
}

}  // namespace

void Exception_RegisterBuiltins() {
    // The last exception stays readable after its catch (finish_finally
    // hands it out), so what it holds must outlive collections.
    GC_AddRootCell(&g_PendingException);
    static const BuiltinEntry kBuiltins[] = {
        {"@@NewKIVObject@@", F_NewKIVObject, 0},
        {"@@NewKIVArray@@", F_NewKIVArray, 0},
        {"@@This@@", F_This, 0},
        {"@@Global@@", F_Global, 0},
        {"@@try_hook@@", F_TryHook, 2},
        {"@@try_unhook@@", F_TryUnhook, 0},
        {"@@throw@@", F_Throw, 1},
        {"@@finish_catch@@", F_FinishCatch, 0},
        {"@@finish_finally@@", F_FinishFinally, 0},
        {"$PRINT", F_Print, 1},
        {"$FAIL", F_Fail, 1},
        {"$ERROR", F_Fail, 1},
        {"ERROR", F_Fail, 1},
        {"testFailed", F_Fail, 1},
        {"@@typeof@@", F_TypeOf, 1},
        {"@@new@@", F_New, 1},
        {"@@delete@@", F_Delete, 1},
        {"exception_unhandled_handler", F_ExceptionUnhandledHandler, 1},
        {"@@instanceof@@", F_InstanceOf, 2},
        {"@@Null@@", F_Null, 0},
        {"@@NullObject@@", F_NullObject, 0},
        {"@@Other@@", F_Other, 0},
        {"@@GetInstance@@", F_GetInstance, 1},
        {"@@GlobalScope@@", F_GlobalScope, 0},
        {"@@NewObject@@", F_NewObject, 0},
        {"@@NewProperty@@", F_NewProperty, 0},
        {"@@CopyStatic@@", F_CopyStatic, 1},
    };
    Function_AddTable(kBuiltins);
}
