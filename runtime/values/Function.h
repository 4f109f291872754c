// Builtin function registry and the call path.
//
// Every builtin is registered by name into one table at start-up; compiled
// code calls a builtin only by its index in that table, bound at load.
// Entries are never removed or reordered, so an index stays valid for the
// whole run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/values/RValue.h"

class CInstance;

// (result, self, other, argument count, arguments). The result arrives
// undefined; the arguments stay the caller's and must not be released.
using BuiltinRoutine = void (*)(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args);

struct BuiltinFunction {
    char* name;                   // the whole name, owned (memory manager)
    BuiltinRoutine routine;
    int32_t argumentCount;        // -1: any number
    int32_t reserved;             // -1
};

void Function_Add(const char* name, BuiltinRoutine routine, int32_t argumentCount, int flag = 0);
// A family's builtins as a table, registered in order.
struct BuiltinEntry {
    const char* name;
    BuiltinRoutine routine;
    int32_t argumentCount;
};
template <size_t N>
inline void Function_AddTable(const BuiltinEntry (&entries)[N]) {
    for (const BuiltinEntry& e : entries) Function_Add(e.name, e.routine, e.argumentCount);
}
void Function_SetRoutine(const char* name, BuiltinRoutine routine);
bool Function_GetInfo(int32_t index, const char** name, BuiltinRoutine* routine, int32_t* argumentCount);
int32_t Function_Find(const char* name);  // first entry with the name, or -1
int32_t Function_Count();
void Function_Reset();  // empties the table (shutdown and tests)

RValue* Function_CallBuiltin(CInstance* self, CInstance* other, RValue* result, int argc, int32_t index,
                             RValue** args);
