// Variables: ids, names, slots and accessor properties.
//
// Variables are known at run time only by id:
//   0 .. 9999     a builtin variable (its index in the builtin registry);
//   100000 + p    the name at position p of the member-name list; for a
//                 global, the same number, and global k lives in slot k of
//                 the global object.
// Every read and write of a variable cell goes through Variable_ReadSlot and
// Variable_WriteSlot, which handle array indices (ARRAY_INDEX_WHOLE is the
// variable itself), accessor properties and the write barrier.
#pragma once

#include <cstdint>

#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/RValue.h"

constexpr int32_t VARIABLE_ID_BASE = 100000;
constexpr int32_t VARIABLE_BUILTIN_LIMIT = 9999;

// Compiled script routine: (self, other, result, argument count, argument pointers).
using ScriptFunction = RValue* (*)(QVObjectBase* self, QVObjectBase* other, RValue* result, int argc, RValue** args);

// Names and ids.
void Variable_InitNameTables(int32_t globalCapacity, int32_t memberCapacity);
int32_t Variable_SlotIdForName(const char* name);
int32_t Variable_AddGlobalName(const char* name);
int32_t Variable_NameToId(const char* name);
int32_t Variable_FindSlotIdForName(const char* name);
const char* Variable_GetName(int32_t target, int32_t id);
int32_t Variable_GlobalCount();
// The member-name list: its length, and the name at a position (id
// VARIABLE_ID_BASE + position), null where there is none.
int32_t Variable_MemberNameCount();
const char* Variable_MemberName(int32_t position);

// Barrier container used by reads that create arrays.
extern QVObjectBase* g_CurrentSlotContainer;

// Accessor property: object kind 4, class "Property", slots {bound self, getter, setter}.
QVObjectBase* Property_Create(QVObjectBase* boundSelf, ScriptFunction getter, ScriptFunction setter);
bool Variable_IsProperty(const RValue* cell);

bool Variable_ReadSlot(RValue* out, RValue* cell, QVObjectBase* self, int32_t index, bool referenceMode, bool grow);
int32_t Variable_WriteSlot(RValue* cell, const RValue* value, QVObjectBase* self, int32_t index);
void RValue_AssignToCell(RValue* cell, const RValue* value, QVObjectBase* self, int32_t index);

bool Variable_GetFromObject(QVObjectBase* object, int32_t id, int32_t index, RValue* out, bool referenceMode,
                            bool grow);
bool Variable_SetOnObject(QVObjectBase* object, int32_t id, int32_t index, const RValue* value);
// The plain values (a number, a bool, an integer, undefined: no reference
// held, no getter or setter) that a whole read or write of an object's own
// cell copies as they are: the most common reads and writes of compiled
// code, done here at once.
inline bool Variable_IsPlainKind(uint32_t kind) {
    constexpr uint32_t plain = 1u << VALUE_REAL | 1u << VALUE_BOOL | 1u << VALUE_INT32 | 1u << VALUE_INT64 |
                               1u << VALUE_UNDEFINED;
    return kind < 32 && ((1u << kind) & plain) != 0;
}
// A whole read of variable id of o where o's own cell holds a plain value:
// its copy in out (which must hold nothing to release), true. False, out
// untouched, for anything else (a builtin, a cell o lacks, any other
// value): Variable_GetFromObject gives what the read comes to. Inline
// (below): compiled code reads its own instance's numbers in its loops.
inline bool Variable_ReadPlainOwn(QVObjectBase* o, int32_t id, RValue* out);
// A whole write of a plain value to variable id of o where o's own cell
// holds a plain value: stored, true. False, nothing written, for anything
// else (a builtin, a cell o lacks, a watched write): Variable_SetOnObject
// does it.
inline bool Variable_WritePlainOwn(QVObjectBase* o, int32_t id, const RValue* value);
// a[i][j] = value on variable id of object: row i is read as a reference
// (the outer array grown, made or copied on write, and the row made an array
// when it is not one), then element j of the row is written, with
// copy-on-write by the current owner. A row made or copied by the write is
// filed by the barrier under the outer array that holds it. False (nothing
// written) for an instance builtin or a negative i.
bool Variable_SetElementOnObject(QVObjectBase* object, int32_t id, int32_t i, int32_t j, const RValue* value);

// Globals.
bool Variable_GetGlobal(int32_t position, int32_t index, RValue* out, bool referenceMode, bool grow);
void Variable_SetGlobal(int32_t position, int32_t index, const RValue* value);
// Grows the global object so a global made at run time has its slot.
bool Variable_EnsureGlobalSlot(int32_t position);
bool Variable_GlobalIsSaved(int32_t id);
void Variable_SetGlobalSaved(int32_t id, bool saved);
void Variable_Global_Init();
// Creates the global object with one direct slot per global name (start-up).
QVObjectBase* Variable_CreateGlobalObject(int32_t slotCount);

// Scope chain (interpreter).
void ScopeChain_Reset(QVObjectBase* first);
bool ScopeChain_Get(int32_t id, int32_t index, RValue* out);
void ScopeChain_Set(int32_t id, int32_t index, const RValue* value);
bool ScopeChain_Delete(int32_t id, int32_t index);

// While the interpreter runs, the static struct of its running code (reads
// fall back to it); null otherwise.
extern QVObjectBase* (*g_InterpreterStaticStruct)();

// Managed-object checks of rollback sessions: false refuses the write (the
// check reports it). Null while no rollback session is active.
using RollbackWriteCheck = bool (*)(QVObjectBase* object, int32_t id, const RValue* value);
extern RollbackWriteCheck g_RollbackWriteCheck;

// Hooks the instance layer supplies: the instance-scope boundary of builtin
// ids lives in BuiltinVariable.h; the instance's object name for messages.
using InstanceNameFn = const char* (*)(QVObjectBase* instance);
extern InstanceNameFn g_InstanceObjectName;

// ---------------------------------------------------------------------------
// The plain reads and writes of an object's own cells, inline.

// Object o's own cell of variable id (its slot or its member), or null: no
// prototype, no static struct, nothing made.
inline RValue* Variable_OwnCell(QVObjectBase* o, int32_t id) {
    if (o == g_GlobalObject && id >= VARIABLE_ID_BASE) id -= VARIABLE_ID_BASE;  // global k in slot k
    if (o->slots) return (id >= 0 && (uint32_t)id < o->slotCount) ? &o->slots[id] : nullptr;
    return o->members ? o->members->Lookup(id) : nullptr;
}

// A builtin of the instance's own (x, image_index): read and written
// through the instance layer, never from a cell.
inline bool Variable_IsInstanceBuiltin(const QVObjectBase* o, int32_t id) {
    return id >= 0 && id <= VARIABLE_BUILTIN_LIMIT && o->objectKind == OBJECT_KIND_INSTANCE &&
           id < g_BuiltinInstanceBoundary;
}

inline bool Variable_ReadPlainOwn(QVObjectBase* o, int32_t id, RValue* out) {
    if (!o || Variable_IsInstanceBuiltin(o, id)) return false;
    const RValue* cell = Variable_OwnCell(o, id);
    if (!cell || !Variable_IsPlainKind(cell->kind)) return false;
    *out = *cell;
    return true;
}

inline bool Variable_WritePlainOwn(QVObjectBase* o, int32_t id, const RValue* value) {
    if (!o || g_RollbackWriteCheck || !Variable_IsPlainKind(value->kind) || Variable_IsInstanceBuiltin(o, id))
        return false;
    RValue* cell = Variable_OwnCell(o, id);
    if (!cell || !Variable_IsPlainKind(cell->kind)) return false;
    *cell = *value;
    return true;
}
