#include "runtime/values/Code.h"
#include "runtime/core/ProfilerMarkers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>

#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Exception.h"
#include "runtime/values/Function.h"
#include "runtime/values/Method.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/ScriptSemantics.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/core/MemoryManager.h"

bool g_NewExecution = true;
int g_ExitCode = 0;
RValue g_ExceptionHandler = {{0}, 0, VALUE_UNDEFINED};

namespace {

CompiledFunctionEntry* g_Compiled = nullptr;
int32_t g_CompiledCount = 0;

CCode** g_Table = nullptr;
int32_t g_TableCount = 0;
int32_t g_TableCapacity = 0;

CCode* g_ListHead = nullptr;
int32_t g_ListCount = 0;

}  // namespace

void Code_SetCompiledTable(CompiledFunctionEntry* entries, int32_t count) {
    g_Compiled = entries;
    g_CompiledCount = entries ? count : 0;
}

CompiledFunctionEntry* Code_CompiledEntry(int32_t index) {
    return (index >= 0 && index < g_CompiledCount) ? &g_Compiled[index] : nullptr;
}

int32_t Code_CompiledCount() { return g_CompiledCount; }

CCode::CCode(int32_t idx, int32_t kindArgument) {
    kind = kindArgument + 1;
    constantValue = RValue_Unset();
    index = idx & 0x7FFFFFFF;
    if (CompiledFunctionEntry* e = Code_CompiledEntry(index)) {
        compiled = e;
        name = e->name;
        isScript = name && (std::strncmp(name, "kiv_Script", 10) == 0 || std::strncmp(name, "kiv_GlobalScript", 16) == 0);
    }
    if (idx >= 0) {
        next = g_ListHead;
        if (next) next->previous = this;
        g_ListHead = this;
        ++g_ListCount;
    }
}

CCode::~CCode() {
    if (!listExempt && (previous || g_ListHead == this)) {
        if (previous)
            previous->next = next;
        else
            g_ListHead = next;
        if (next) next->previous = previous;
        --g_ListCount;
    }
    RValue_SetUndefined(&constantValue);
}

int32_t Code_Add(int32_t index, int32_t kindArgument) {
    if (g_TableCount == g_TableCapacity) {
        int32_t cap = g_TableCapacity ? (g_TableCapacity * 3 + 1) / 2 : 16;
        g_Table = (CCode**)MemoryManager_Realloc(g_Table, sizeof(CCode*) * (size_t)g_TableCapacity,
                                                 sizeof(CCode*) * (size_t)cap);
        g_TableCapacity = cap;
    }
    int32_t position = g_TableCount++;
    g_Table[position] = index != -1 ? new CCode(index, kindArgument) : nullptr;
    return position;
}

CCode* Code_GetByIndex(int32_t position) {
    return (position >= 0 && position < g_TableCount) ? g_Table[position] : nullptr;
}

int32_t Code_Count() { return g_TableCount; }
int32_t Code_ListCount() { return g_ListCount; }

void Code_FreeTables() {
    for (int32_t i = 0; i < g_TableCount; ++i) delete g_Table[i];
    MemoryManager_Free(g_Table);
    g_Table = nullptr;
    g_TableCount = g_TableCapacity = 0;
    g_Compiled = nullptr;
    g_CompiledCount = 0;
}

void (*g_CodeInterpreter)(CCode* code, QVObjectBase* self, QVObjectBase* other, RValue* result, int argc) = nullptr;

bool Code_Execute(QVObjectBase* self, QVObjectBase* other, CCode* code, RValue* result, int argc) {
    if (!g_NewExecution || !code) return true;
    g_ErrorPending = false;
    if (code->kind == CODE_KIND_CONSTANT) {
        RValue_Copy(result, &code->constantValue);
        return true;
    }
    if (code->compiled) {
        // An entry of the compiled-function table that the game has not
        // written yet (a null function) has no body to run and no bytecode.
        if (!code->compiled->function) return true;
        ProfileScope marker(PROFILE_KIND_SCRIPT, code->index);
        if (code->isScript) {
            // A compiled script's entry opens its own marker unless it finds
            // this one marked for it; a routine that takes no mark (one not
            // written on the helper layer) leaves it, so it is cleared after.
            struct Mark {
                explicit Mark(bool on, const void* routine) {
                    if (on) g_ProfileMarkedRoutine = routine;
                }
                ~Mark() { g_ProfileMarkedRoutine = nullptr; }
            } mark(marker.open, code->compiled->function);
            ((ScriptFunction)code->compiled->function)(self, other, result, 0, nullptr);
        } else {
            ((EventFunction)code->compiled->function)(self, other);
        }
    } else if (g_CodeInterpreter) {
        g_CodeInterpreter(code, self, other, result, argc);
    }
    return true;
}

bool Code_ExecuteChecked(QVObjectBase* self, QVObjectBase* other, CCode* code, RValue* result, int argc) {
    return Code_Execute(self, other, code, result, argc);
}

QVObjectBase* Locals_Create(int32_t slotCount) {
    QVObjectBase* o = ObjectBase_Alloc((uint32_t)std::max(slotCount, 0), VALUE_UNSET, OBJECT_KIND_STRUCT, true);
    o->className = "Locals";
    return o;
}

void Debug_GetCallstack(RValue* result, int32_t maximum) {
    int32_t count = 0;
    for (StackTraceFrame* f = g_StackTraceHead; f; f = f->previous) ++count;
    int32_t n = std::min(count, std::max(maximum, 0));
    RValue_SetNewArray(result, n + 1);
    RefDynamicArrayOfRValue* a = result->arr;
    StackTraceFrame* f = g_StackTraceHead;
    for (int32_t i = 0; i < n && f; ++i, f = f->previous) {
        if (f->line < 0) {
            RValue_InitStringCopy(&a->elements[i], f->name ? f->name : "");
        } else {
            std::string text = std::string(f->name ? f->name : "") + ":" + std::to_string(f->line + 1);
            RValue_InitStringCopy(&a->elements[i], text.c_str());
        }
    }
}

namespace {
BUILTIN(F_DebugGetCallstack) {
    int32_t maximum = argc > 0 ? RValue_ToInt32(&args[0]) : 100;
    Debug_GetCallstack(result, maximum);
}
}  // namespace

void Code_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"debug_get_callstack", F_DebugGetCallstack, 0},
    };
    Function_AddTable(kBuiltins);
}
