#include "runtime/values/Exception.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/values/Array.h"
#include "runtime/values/Code.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Method.h"
#include "runtime/values/ObjectProtocol.h"
#include "runtime/values/ScriptSemantics.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/values/ErrorReport.h"

namespace {
bool g_CanThrow = false;

void DefaultFatalDisplay(const char* text) { Error_Show(text, true); }
}  // namespace

void (*g_FatalErrorDisplay)(const char* text) = DefaultFatalDisplay;
void (*g_ProcessExit)(int code) = std::exit;

bool Exception_CanThrow() { return g_CanThrow; }
void Exception_SetCanThrow(bool on) { g_CanThrow = on; }

void QVKIVException_Create(RValue* result, const char* message, const char* longMessage, const char* script,
                           int32_t line, const char* const* stackLines, int32_t lineCount) {
    RValue_SetUndefined(result);
    Struct_Create(result);
    QVObjectBase* e = result->obj;
    OwnerScope owner(e);
    e->className = "QVKIVException";
    QVObjectBase* proto = Struct_New();
    proto->className = "[[QVKIVException]]";
    proto->prototype = nullptr;
    QVObjectBase* fn = NativeFunction_Create(NativeStruct_ToText, 0, false);
    ObjectBase_SetMemberObject(proto, "toString", fn, 6);
    e->prototype = proto;
    GC_WriteBarrier(e, proto);
    ObjectBase_SetMemberString(e, "message", message ? message : "", 0);
    ObjectBase_SetMemberString(e, "longMessage", longMessage ? longMessage : "", 0);
    ObjectBase_SetMemberString(e, "script", script && *script ? script : "unknown", 0);
    ObjectBase_SetMemberReal(e, "line", line, 0);
    RValue lines = RValue_Undefined();
    RValue_SetNewArray(&lines, lineCount > 0 ? lineCount : 0);
    for (int32_t i = 0; i < lineCount; ++i)
        RValue_InitStringCopy(&lines.arr->elements[i], stackLines[i] ? stackLines[i] : "");
    ObjectBase_SetMemberValue(e, "stacktrace", &lines, 0);
    RValue_Free(&lines);
}

void Exception_HandleUncaught(const RValue* exception) {
    int code = 1;
    if (JS_IsCallable(&g_ExceptionHandler)) {
        RValue result = RValue_Real(1);
        RValue arg;
        RValue_CopyConstruct(&arg, exception);
        RValue* args[1] = {&arg};
        Method_Call(g_GlobalObject, g_GlobalObject, &result, 1, &g_ExceptionHandler, args);
        g_ErrorSuppress = true;
        code = RValue_ToInt32(&result);
        RValue_Free(&result);
        RValue_Free(&arg);
    } else {
        std::string text;
        if (RValue_Kind(*exception) == VALUE_OBJECT && exception->obj && exception->obj->className &&
            std::string(exception->obj->className) == "QVKIVException") {
            QVObjectBase* e = exception->obj;
            std::string rule(92, '#');
            RValue* longMessage = ObjectBase_FindMember(e, "longMessage");
            text += rule + "\n";
            text += longMessage ? RValue_Text(longMessage) : "";
            text += "\n" + rule + "\n";
            RValue* stack = ObjectBase_FindMember(e, "stacktrace");
            if (stack && RValue_Kind(*stack) == VALUE_ARRAY && stack->arr) {
                for (int32_t i = 0; i < stack->arr->length; ++i) {
                    text += RValue_ToText(&stack->arr->elements[i]);
                    text += "\n";
                }
            }
        } else {
            RValue s = RValue_Undefined();
            JS_ToString(&s, exception);
            text += RValue_Text(&s);
            text += "\n";
            RValue_Free(&s);
        }
        g_FatalErrorDisplay(text.c_str());
    }
    g_ExitCode = code;
    g_ProcessExit(code);
    std::abort();  // g_ProcessExit only returns in tests that replace it and throw
}
