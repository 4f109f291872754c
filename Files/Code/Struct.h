// Structs and members.
//
// A managed object keeps its script-visible members as value cells found by
// variable id in its member map. Cells come from the value-cell pool and are
// never moved, so a cell pointer stays valid while the member exists. A member
// is "set" when its kind word is not unset; a read of a missing member creates
// it with the object's newMemberKind (unset for plain structs, so such
// members still count as absent).
#pragma once

#include <cstdint>

#include "Files/Code/ObjectBase.h"
#include "Files/Code/RValue.h"

// Attribute bits in a member's flags word.
constexpr uint32_t MEMBER_ENUMERABLE = 1;
constexpr uint32_t MEMBER_CONFIGURABLE = 2;
constexpr uint32_t MEMBER_WRITABLE = 4;

// Value-cell pool: 16-byte cells that are never returned to the allocator.
RValue* ValuePool_Alloc();
void ValuePool_Free(RValue* cell, struct DecrefList* list = nullptr);
int64_t GC_ValuePoolBytes();

// Cells returned by the collector thread: given back to the pool, or left for
// the main thread to release (strings and arrays).
struct DecrefList {
    RValue** cells = nullptr;
    uint8_t* giveBack = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;
};
void DecrefList_Push(DecrefList* list, RValue* cell, bool giveBack);

// Creation. ObjectBase_Alloc reuses parked objects of the same kind.
QVObjectBase* ObjectBase_Alloc(uint32_t slotCount, uint32_t newMemberKind, int32_t objectKind, bool withSlots);
void ObjectBase_ParkForReuse(QVObjectBase* object);  // collector: kinds 0, 2 and 4
void ObjectBase_DrainFreeLists();
void ObjectBase_AddWeakReferrer(QVObjectBase* object, CWeakRef* weak);
void ObjectBase_RemoveWeakReferrer(QVObjectBase* object, CWeakRef* weak);

// Members by id.
RValue* ObjectBase_GetCell(QVObjectBase* object, int32_t id);
RValue* ObjectBase_GetSlot(QVObjectBase* object, int32_t id);
RValue* ObjectBase_FindSlot(const QVObjectBase* object, int32_t id);

// Members by name.
RValue* ObjectBase_GetMember(QVObjectBase* object, const char* name);
RValue* ObjectBase_FindMember(QVObjectBase* object, const char* name);
bool ObjectBase_HasMember(const QVObjectBase* object, const char* name);
inline bool ObjectBase_IsExtensible(const QVObjectBase* o) { return (o->flags & OBJECT_FLAG_EXTENSIBLE) != 0; }

void ObjectBase_SetMemberString(QVObjectBase* o, const char* name, const char* text, uint32_t flags = 0);
void ObjectBase_SetMemberValue(QVObjectBase* o, const char* name, const RValue* value, uint32_t flags = 0);
void ObjectBase_SetMemberInt(QVObjectBase* o, const char* name, int32_t v, uint32_t flags = 0);
void ObjectBase_SetMemberReal(QVObjectBase* o, const char* name, double v, uint32_t flags = 0);
void ObjectBase_SetMemberObject(QVObjectBase* o, const char* name, QVObjectBase* v, uint32_t flags = 0);
void ObjectBase_SetMemberPtr(QVObjectBase* o, const char* name, void* v, uint32_t flags = 0);
void ObjectBase_SetMemberInt64(QVObjectBase* o, const char* name, int64_t v, uint32_t flags = 0);
void ObjectBase_SetMemberBool(QVObjectBase* o, const char* name, bool v, uint32_t flags = 0);

void ObjectBase_FreeMembers(QVObjectBase* object, bool flag, DecrefList* list);

// Makes out a struct value on a new plain managed object (object kind 0).
// The previous content of out is not released.
void Struct_Create(RValue* out);
QVObjectBase* Struct_New();
// Makes an object a plain struct: extensible, class "Object", the standard hooks.
void Struct_InitPlain(QVObjectBase* object);

// Native struct classes: one shared prototype per class carrying "toString"
// and one accessor property per listed field.
struct NativeProperty {
    const char* name;
    void* getter;  // ScriptFunction
    void* setter;  // ScriptFunction or null
};
void ObjectBase_InitNativeClass(QVObjectBase* object, QVObjectBase** prototypeHolder, const char* className,
                                const char* prototypeClassName, const NativeProperty* list, int count);
