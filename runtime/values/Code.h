// Code entries: one per script, object event, room creation code or constant.
//
// In this build the game's code is compiled: an entry points at its entry of
// the compiled-function table and running it calls the native function. A
// script runs as (self, other, result, argument count, arguments); an object
// event or room code as (self, other).
#pragma once

#include <cstdint>

#include "runtime/values/RValue.h"
#include "runtime/values/Variable.h"

class QVObjectBase;

using EventFunction = void (*)(QVObjectBase* self, QVObjectBase* other);

// One variable-name, builtin or function record of the compiled game; the id
// is filled in when the game data file is bound.
struct FunctionRef {
    const char* name;
    int32_t id;
};

struct CompiledFunctionEntry {
    const char* name;     // "kiv_Script_…", "kiv_Object_…", "kiv_Room_…"
    void* function;       // ScriptFunction for scripts, EventFunction otherwise
    FunctionRef* ref;     // the function reference whose id binding fills in
};

constexpr int CODE_KIND_CONSTANT = 3;

class CCode {
public:
    CCode* next = nullptr;
    CCode* previous = nullptr;     // the list is doubly linked so a code unlinks at once
    int32_t kind = 1;              // 1 or 2 runnable; 3 a constant value
    const char* sourceText = "";
    RValue constantValue;          // unset at creation
    void* bytecode = nullptr;      // interpreted code only
    void* lineBuffer = nullptr;
    const char* name = nullptr;
    int32_t index = 0;             // top bit masked off
    CompiledFunctionEntry* compiled = nullptr;
    bool listExempt = false;
    bool isScript = false;
    int32_t localsCount = 0, argumentCount = 0, argumentFlags = 0;
    QVObjectBase* staticStruct = nullptr;

    CCode(int32_t index, int32_t kindArgument);
    virtual ~CCode();
};

// The compiled-function table handed over by the compiled game.
void Code_SetCompiledTable(CompiledFunctionEntry* entries, int32_t count);
CompiledFunctionEntry* Code_CompiledEntry(int32_t index);
int32_t Code_CompiledCount();

int32_t Code_Add(int32_t index, int32_t kindArgument);
CCode* Code_GetByIndex(int32_t position);
int32_t Code_Count();
int32_t Code_ListCount();
void Code_FreeTables();

// Runs code that has no compiled routine (the bytecode interpreter installs
// it); null: such code does nothing.
extern void (*g_CodeInterpreter)(CCode* code, QVObjectBase* self, QVObjectBase* other, RValue* result, int argc);
bool Code_Execute(QVObjectBase* self, QVObjectBase* other, CCode* code, RValue* result, int argc);
bool Code_ExecuteChecked(QVObjectBase* self, QVObjectBase* other, CCode* code, RValue* result, int argc);

extern bool g_NewExecution;  // "-oldexec" turns it off: no code runs
extern int g_ExitCode;

// An exception handler installed by exception_unhandled_handler.
extern RValue g_ExceptionHandler;

QVObjectBase* Locals_Create(int32_t slotCount);

// debug_get_callstack(maximum): the frames innermost first, then 0.
void Debug_GetCallstack(RValue* result, int32_t maximum);
void Code_RegisterBuiltins();
