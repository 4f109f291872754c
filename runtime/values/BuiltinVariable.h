// Builtin variables (x, room_speed, argument0 ...): not stored in slots but
// a getter and an optional setter each, in a fixed registry of at most 500
// entries. A builtin variable's id is its position in the registry.
#pragma once

#include <cstdint>

#include "runtime/values/RValue.h"

class CInstance;

using BuiltinGetter = bool (*)(CInstance* self, int32_t arrayIndex, RValue* out);
using BuiltinSetter = bool (*)(CInstance* self, int32_t arrayIndex, RValue* value);

constexpr int32_t BUILTIN_VARIABLE_MAX = 500;

struct BuiltinVariable {
    char* name;          // owned copy
    BuiltinGetter getter;
    BuiltinSetter setter;  // null: read-only
    bool settable;
};

void Variable_AddBuiltin(const char* name, BuiltinGetter getter, BuiltinSetter setter);
int32_t Variable_FindBuiltin(const char* name);
const char* Variable_BuiltinName(int32_t index);
bool Variable_GetBuiltin(CInstance* self, int32_t index, int32_t arrayIndex, RValue* out);
bool Variable_SetBuiltin(CInstance* self, int32_t index, int32_t arrayIndex, RValue* value);
int32_t Variable_BuiltinCount();
const BuiltinVariable* Variable_BuiltinEntry(int32_t index);
void Variable_ResetBuiltins();

// Index of the entry whose getter or setter is running (-1 outside).
extern int32_t g_CurrentBuiltinVariable;

// Ids below this are instance variables (registered before the global group).
extern int32_t g_BuiltinInstanceBoundary;
