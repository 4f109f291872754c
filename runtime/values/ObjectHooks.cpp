// The object protocol as the value core sees it: the primitive value of a
// struct, its text form through "toString", and the id of an instance.
#include <cstring>

#include "runtime/values/Array.h"
#include "runtime/values/Error.h"
#include "runtime/values/Method.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/ObjectProtocol.h"
#include "runtime/values/ScriptSemantics.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Target.h"
#include "runtime/values/Variable.h"

int32_t (*g_InstanceIdOf)(const QVObjectBase* instance) = nullptr;

int32_t Object_InstanceId(const QVObjectBase* obj) { return g_InstanceIdOf ? g_InstanceIdOf(obj) : 0; }

bool Object_CallToString(QVObjectBase* obj, RValue* out) {
    int32_t id = Variable_FindSlotIdForName("toString");
    if (id < 0) return false;
    RValue fn = RValue_Unset();
    Variable_GetFromObject(obj, id, ARRAY_INDEX_WHOLE, &fn, false, false);
    bool called = false;
    if (RValue_Kind(fn) == VALUE_OBJECT && ObjectBase_IsMethod(fn.obj)) {
        RValue_SetUndefined(out);
        Method_CallScript(obj, obj, out, fn.obj, 0, nullptr);
        called = true;
    }
    RValue_Free(&fn);
    return called;
}

int Object_DefaultValue(QVObjectBase* o, RValue* out, uint32_t hint) {
    bool stringFirst = hint == VALUE_STRING ||
                       (hint != VALUE_REAL && hint != VALUE_INT32 && hint != VALUE_INT64 && o->className &&
                        std::strcmp(o->className, "Date") == 0);
    const char* order[2] = {stringFirst ? "toString" : "valueOf", stringFirst ? "valueOf" : "toString"};
    for (const char* name : order) {
        RValue member;
        Object_GetMember(o, &member, name);
        if (RValue_Kind(member) == VALUE_OBJECT && member.obj && member.obj->objectKind == OBJECT_KIND_GETSET) {
            RValue got = RValue_Undefined();
            Property_CallGetter(o, &got, &member);
            member = got;
        }
        uint32_t k = RValue_Kind(member);
        if (member.kind == VALUE_UNSET) continue;
        if (k == VALUE_OBJECT && ObjectBase_IsMethod(member.obj)) {
            RValue result = RValue_Undefined();
            if (Method_CallScript(o, o, &result, member.obj, 0, nullptr) == JS_UNWINDING) {
                RValue_Free(&result);
                return JS_UNWINDING;
            }
            uint32_t rk = RValue_Kind(result);
            bool primitive = rk == VALUE_REAL || rk == VALUE_STRING || rk == VALUE_UNDEFINED || rk == VALUE_INT32 ||
                             rk == VALUE_INT64 || rk == VALUE_NULL || rk == VALUE_BOOL || rk == VALUE_REF;
            if (primitive) {
                RValue_SetUndefined(out);
                *out = result;
                return JS_OK;
            }
            RValue_Free(&result);
        } else if (k != VALUE_OBJECT && k != VALUE_REAL && k != VALUE_STRING && k != VALUE_UNDEFINED &&
                   k != VALUE_INT32 && k != VALUE_INT64 && k != VALUE_NULL && k != VALUE_BOOL && k != VALUE_REF) {
            Error_Raise("unhandled type for JS_IsCallable %d", (int)k);
        }
    }
    return JS_FAIL;
}
