// Kind tests, kind names and conversions, method values and weak references.
#include <cmath>
#include <cstring>

#include "runtime/values/Array.h"
#include "runtime/values/Code.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Method.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/ObjectProtocol.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Target.h"
#include "runtime/values/WeakRef.h"
#include "runtime/builtins/Function_Math.h"
#include "runtime/builtins/MathFamily.h"
#include "runtime/values/ScriptTable.h"

namespace {

// The instance id that names "no instance, unbound" to method().
constexpr int32_t kUnboundTarget = -16;
// Function indices with this bit set name no builtin or script.
constexpr int32_t kFunctionIndexFlag = 0x1000000;

QVObjectBase* ObjectOf(const RValue* v) {
    return RValue_Kind(*v) == VALUE_OBJECT ? v->obj : nullptr;
}
bool IsWeakRef(const RValue* v) {
    QVObjectBase* o = ObjectOf(v);
    return o && o->objectKind == OBJECT_KIND_WEAKREF;
}

void ResultObject(RValue* result, QVObjectBase* o) {
    RValue_SetUndefined(result);
    result->obj = o;
    result->kind = VALUE_OBJECT;
}

// ---------------------------------------------------------------------------
// Kind tests

void KindTest(RValue* result, int argc, RValue* args, bool (*test)(const RValue*)) {
    Result_Real(result, test(MathArgs{argc, args}.At(0)) ? 1.0 : 0.0);
}

bool IsNumberKind(uint32_t k) { return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64; }

bool TestMatrix(const RValue* v) {
    uint32_t k = RValue_Kind(*v);
    if (k == VALUE_VEC44) return true;
    if (k != VALUE_ARRAY || !v->arr || v->arr->length != 16) return false;
    for (int32_t i = 0; i < 16; ++i)
        if (!IsNumberKind(RValue_Kind(v->arr->elements[i]))) return false;
    return true;
}

bool TestStruct(const RValue* v) {
    QVObjectBase* o = ObjectOf(v);
    return o && o->objectKind != OBJECT_KIND_INSTANCE;
}

#define KIND_TEST(name, expr) \
    BUILTIN(F_##name) {       \
        KindTest(result, argc, args, [](const RValue* v) { return (expr); }); \
    }

KIND_TEST(is_real, RValue_Kind(*v) == VALUE_REAL)
KIND_TEST(is_string, RValue_Kind(*v) == VALUE_STRING)
KIND_TEST(is_array, RValue_Kind(*v) == VALUE_ARRAY)
KIND_TEST(is_ptr, RValue_Kind(*v) == VALUE_PTR)
KIND_TEST(is_vec3, RValue_Kind(*v) == VALUE_VEC3)
KIND_TEST(is_vec4, RValue_Kind(*v) == VALUE_VEC4)
KIND_TEST(is_undefined, RValue_Kind(*v) == VALUE_UNDEFINED)
KIND_TEST(is_int32, RValue_Kind(*v) == VALUE_INT32)
KIND_TEST(is_int64, RValue_Kind(*v) == VALUE_INT64)
KIND_TEST(is_bool, RValue_Kind(*v) == VALUE_BOOL)
KIND_TEST(is_numeric, IsNumberKind(RValue_Kind(*v)) || RValue_Kind(*v) == VALUE_BOOL || RValue_Kind(*v) == VALUE_REF)
KIND_TEST(is_matrix, TestMatrix(v))
KIND_TEST(is_struct, TestStruct(v))
KIND_TEST(is_method, ObjectBase_IsMethod(ObjectOf(v)))

// Reads the argument as a number with argument errors held back: a value
// that cannot be read counts as 0 and leaves no error behind.
double QuietReal(int argc, RValue* args) {
    bool suppress = g_ErrorSuppress, pending = g_ErrorPending;
    g_ErrorSuppress = true;
    struct Restore {
        bool suppress, pending;
        ~Restore() {
            g_ErrorSuppress = suppress;
            g_ErrorPending = pending;
        }
    } restore{suppress, pending};
    return MathArgs{argc, args}.Real(0);
}

BUILTIN(F_is_nan) {
    Result_Real(result, std::isnan(QuietReal(argc, args)) ? 1.0 : 0.0);
}

BUILTIN(F_is_infinity) {
    Result_Real(result, std::isinf(QuietReal(argc, args)) ? 1.0 : 0.0);
}

// ---------------------------------------------------------------------------
// Kind names and conversions

const char* const kKindNames[16] = {
    "number", "string", "array", "ptr", "vec3", "undefined", "struct", "int32",
    "vec4", "vec44", "int64", "accessor", "null", "bool", "iterator", "ref",
};

BUILTIN(F_typeof) {
    const RValue* v = MathArgs{argc, args}.At(0);
    uint32_t k = RValue_Kind(*v);
    if (k == VALUE_UNSET) {
        Error_Raise("typeof : argument is unset");
        return;
    }
    const char* name = "unknown";
    if (k == VALUE_OBJECT) name = ObjectBase_IsMethod(v->obj) ? "method" : "struct";
    else if (k < 16) name = kKindNames[k];
    Result_Text(result, name, std::strlen(name));
}

BUILTIN(F_instanceof) {
    if (argc != 1) {
        Error_Raise("too many arguments to instanceof");
        return;
    }
    QVObjectBase* o = ObjectOf(&args[0]);
    if (!o) return;
    const char* name = nullptr;
    switch (o->objectKind) {
    case OBJECT_KIND_INSTANCE: name = "instance"; break;
    case OBJECT_KIND_GETSET: name = "accessor"; break;
    case OBJECT_KIND_METHOD: name = "function"; break;
    case OBJECT_KIND_WEAKREF: name = "weakref"; break;
    case OBJECT_KIND_STRUCT: {
        const char* cls = o->className;
        if (!cls) {
            name = o == g_GlobalObject ? "global" : "<unknown>";
            break;
        }
        // Constructors compiled from scripts carry the script prefix.
        if (std::strncmp(cls, "kiv_Script_", 10) == 0 && std::strlen(cls) >= 11) cls += 11;
        name = std::strncmp(cls, "___struct___", 12) == 0 ? "struct" : cls;
        break;
    }
    default:
        return;  // other managed objects (accessor properties included) have no class to report
    }
    Result_Text(result, name, std::strlen(name));
}

BUILTIN(F_bool) {
    bool b = RValue_ToBool(MathArgs{argc, args}.At(0));
    Result_Bool(result, b);
}

BUILTIN(F_int64) {
    int64_t i = RValue_ToInt64(MathArgs{argc, args}.At(0));
    RValue_SetUndefined(result);
    *result = RValue_Int64(i);
}

BUILTIN(F_real) {
    const RValue* v = MathArgs{argc, args}.At(0);
    double d = RValue_Kind(*v) == VALUE_REAL ? v->real : RValue_ToReal(v);
    Result_Real(result, d);
}

BUILTIN(F_ptr) {
    intptr_t p = RValue_ToPtr(MathArgs{argc, args}.At(0));
    RValue_SetUndefined(result);
    *result = RValue_Ptr((void*)p);
}

BUILTIN(F_qvAsm) {
    (void)MathArgs{argc, args}.Text(0);
    RValue_SetUndefined(result);
}

// ---------------------------------------------------------------------------
// Methods

CScript* ScriptForCompiled(ScriptFunction routine) {
    if (!routine) return nullptr;
    for (int32_t i = Script_Count() - 1; i >= 0; --i) {
        CScript* s = Script_GetByIndex(i);
        if (s && s->code && s->code->compiled && s->code->compiled->function == (void*)routine) return s;
    }
    return nullptr;
}

CScript* ScriptForCodeIndex(int32_t codeIndex) {
    for (int32_t i = 0; i < Script_Count(); ++i) {
        CScript* s = Script_GetByIndex(i);
        if (s && s->code && s->code->index == codeIndex) return s;
    }
    return nullptr;
}

// A new method on a script, bound to target when there is one.
void MethodOnScript(RValue* result, CScript* s, QVObjectBase* target) {
    ScriptFunction compiled =
        (s->code && s->code->compiled) ? (ScriptFunction)s->code->compiled->function : nullptr;
    RValue made = RValue_Undefined();
    Method_CreateEmpty(&made);
    auto* m = static_cast<CScriptRef*>(made.obj);
    m->className = "method";
    m->name = s->name;
    if (compiled) m->compiledRoutine = compiled;
    else m->scriptRecord = s;
    if (s->codeIndex & 0x80000000) m->flags |= METHOD_FLAG_CONSTRUCTOR;
    QVObjectBase* statics = Script_GetStatic(VARIABLE_ID_BASE + s->index);
    m->staticStruct = statics;
    if (statics) GC_WriteBarrier(m, statics);
    if (target) {
        m->boundSelf = RValue_Undefined();
        m->boundSelf.obj = target;
        m->boundSelf.kind = VALUE_OBJECT;
        GC_WriteBarrier(m, target);
    }
    RValue_SetUndefined(result);
    *result = made;
}

BUILTIN(F_method) {
    MathArgs a{argc, args};
    const RValue* targetValue = a.At(0);
    const RValue* function = a.At(1);

    QVObjectBase* target = nullptr;
    uint32_t tk = RValue_Kind(*targetValue);
    if (tk == VALUE_OBJECT) {
        target = targetValue->obj;
    } else if (tk != VALUE_UNDEFINED) {
        int32_t id = a.Int32(0);
        if (id == TARGET_SELF) target = reinterpret_cast<QVObjectBase*>(self);
        else if (id == TARGET_OTHER) target = reinterpret_cast<QVObjectBase*>(other);
        else target = Instance_FindFirst(id);
        if (!target && id != kUnboundTarget) {
            Error_Raise("Unable to find instance for id %d", id);
            return;
        }
    }

    CScript* script = nullptr;
    if (RValue_Kind(*function) == VALUE_OBJECT) {
        if (!ObjectBase_IsMethod(function->obj)) return;
        auto* m = static_cast<CScriptRef*>(function->obj);
        script = m->scriptRecord ? m->scriptRecord : ScriptForCompiled(m->compiledRoutine);
    } else {
        int32_t index = a.Int32(1);
        if (index == -1) return;
        if (index >= 0 && index < Function_Count()) {
            BuiltinRoutine routine = nullptr;
            int32_t count = 0, reads = 0;
            Function_GetInfo(index, nullptr, &routine, &count, &reads);
            QVObjectBase* fn = NativeFunction_Create(routine, count, false);
            static_cast<CScriptRef*>(fn)->nativeReads = reads;
            if (target) {
                auto* m = static_cast<CScriptRef*>(fn);
                m->boundSelf = RValue_Undefined();
                m->boundSelf.obj = target;
                m->boundSelf.kind = VALUE_OBJECT;
                GC_WriteBarrier(m, target);
            }
            ResultObject(result, fn);
            return;
        }
        if (index & kFunctionIndexFlag) return;
        if (index >= 0 && index < VARIABLE_ID_BASE) script = ScriptForCodeIndex(index);
        else if (index >= VARIABLE_ID_BASE) script = Script_GetByIndex(index - VARIABLE_ID_BASE);
    }
    if (!script) return;
    MethodOnScript(result, script, target);
}

BUILTIN(F_method_get_index) {
    QVObjectBase* o = ObjectOf(MathArgs{argc, args}.At(0));
    if (!ObjectBase_IsMethod(o)) return;
    Result_Real(result, Method_GetIndex(o));
}

BUILTIN(F_method_get_self) {
    QVObjectBase* o = ObjectOf(MathArgs{argc, args}.At(0));
    if (!ObjectBase_IsMethod(o)) return;
    auto* m = static_cast<CScriptRef*>(o);
    if (RValue_Kind(m->boundSelf) != VALUE_OBJECT || !m->boundSelf.obj) return;
    QVObjectBase* bound = m->boundSelf.obj;
    if (bound->objectKind == OBJECT_KIND_INSTANCE) Result_Real(result, Object_InstanceId(bound));
    else ResultObject(result, bound);
}

// ---------------------------------------------------------------------------
// Weak references

BUILTIN(F_weak_ref_create) {
    if (argc != 1) {
        Error_Raise("incorrect number of arguments to weak_ref_create");
        return;
    }
    QVObjectBase* target = ObjectOf(&args[0]);
    if (!target) {
        Error_Raise("invalid argument passed to weak_ref_create");
        return;
    }
    ResultObject(result, WeakRef_Create(target));
}

BUILTIN(F_weak_ref_alive) {
    if (argc != 1) {
        Error_Raise("incorrect number of arguments to weak_ref_alive");
        return;
    }
    if (!IsWeakRef(&args[0])) return;
    Result_Bool(result, WeakRef_Get(static_cast<CWeakRef*>(args[0].obj)) != nullptr);
}

BUILTIN(F_weak_ref_any_alive) {
    if (argc < 1 || argc > 3) {
        Error_Raise("incorrect number of arguments to weak_ref_any_alive");
        return;
    }
    if (RValue_Kind(args[0]) != VALUE_ARRAY) {
        Error_Raise("first argument to weak_ref_any_alive is not an array");
        return;
    }
    RefDynamicArrayOfRValue* arr = args[0].arr;
    if (!arr) {
        Error_Raise("array passed to weak_ref_any_alive is invalid");
        return;
    }
    MathArgs a{argc, args};
    int64_t n = arr->length;
    int64_t offset = argc > 1 ? a.Int32(1) : 0;
    int64_t length = argc > 2 ? a.Int32(2) : n;
    int64_t start = offset > 0 ? offset : 0;
    if (start >= n) return;
    int64_t count = length + offset < n ? length + (offset < 0 ? offset : 0) : n - start;
    if (count <= 0) return;
    bool alive = false;
    for (int64_t i = start; i < start + count && i < arr->length; ++i) {
        const RValue* e = &arr->elements[i];
        if (!IsWeakRef(e)) return;
        if (WeakRef_Get(static_cast<CWeakRef*>(e->obj))) alive = true;
    }
    Result_Bool(result, alive);
}

}  // namespace

QVObjectBase* Method_GetPrototype() { return Method_GetSharedPrototype(); }

void MathTypes_Register() {
    static const BuiltinEntry kBuiltins[] = {
        {"is_real", F_is_real, 1},
        {"is_string", F_is_string, 1},
        {"is_array", F_is_array, 1},
        {"is_ptr", F_is_ptr, 1},
        {"is_vec3", F_is_vec3, 1},
        {"is_vec4", F_is_vec4, 1},
        {"is_undefined", F_is_undefined, 1},
        {"is_int32", F_is_int32, 1},
        {"is_int64", F_is_int64, 1},
        {"is_bool", F_is_bool, 1},
        {"is_numeric", F_is_numeric, 1},
        {"is_matrix", F_is_matrix, 1},
        {"is_struct", F_is_struct, 1},
        {"is_method", F_is_method, 1},
        {"is_nan", F_is_nan, 1},
        {"is_infinity", F_is_infinity, 1},
        {"typeof", F_typeof, 1},
        {"instanceof", F_instanceof, 1},
        {"bool", F_bool, 1},
        {"int64", F_int64, 1},
        {"real", F_real, 1},
        {"ptr", F_ptr, 1},
        {"method", F_method, 2},
        {"method_get_index", F_method_get_index, 1},
        {"method_get_self", F_method_get_self, 1},
        {"weak_ref_create", F_weak_ref_create, 1},
        {"weak_ref_alive", F_weak_ref_alive, 1},
        {"weak_ref_any_alive", F_weak_ref_any_alive, -1},
        {"qvAsm", F_qvAsm, 1},
    };
    Function_AddTable(kBuiltins);
}
