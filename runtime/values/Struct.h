// Structs and members.
//
// A managed object keeps its script-visible members as value cells found by
// variable id in its member map (MemberMap.h). Cells are never moved, so a
// cell pointer stays valid while the member exists. A member
// is "set" when its kind word is not unset; a read of a missing member creates
// it with the object's newMemberKind (unset for plain structs, so such
// members still count as absent).
#pragma once

#include <cstdint>

#include "runtime/values/ObjectBase.h"
#include "runtime/values/RValue.h"

// Attribute bits in a member's flags word.
constexpr uint32_t MEMBER_ENUMERABLE = 1;
constexpr uint32_t MEMBER_CONFIGURABLE = 2;
constexpr uint32_t MEMBER_WRITABLE = 4;

// Value-cell pool: 16-byte cells that are never returned to the allocator.
// With a decref list a cell goes to the list's own returned cells instead of
// the pool (the collector thread must not touch the pool).
RValue* ValuePool_Alloc();
void ValuePool_Free(RValue* cell, struct DecrefList* list = nullptr);
// Joins a chain of returned cells (linked through their payload) to the pool.
void ValuePool_SpliceReturned(RValue* head, RValue* tail, int64_t count);
int64_t GC_ValuePoolBytes();

struct RefDynamicArrayOfRValue;

// The collector's decref record. Objects freed on the collector thread must
// not release strings or change array counts (main-thread data), nor touch
// the value-cell pool or the free lists; what they would have done there is
// left here for the main thread, which processes the record once the batch
// is done.
struct DecrefList {
    RValue** cells = nullptr;     // values to release: member cells and array elements
    uint8_t* giveBack = nullptr;  // per cell: 1 = a pool cell, handed back after the release
    int32_t capacity = 0;
    int32_t count = 0;
    RValue* values = nullptr;     // values to release, moved out of freed direct slots
    int32_t valueCount = 0;
    int32_t valueCapacity = 0;
    RValue* returnedHead = nullptr;  // pool cells given back, linked through their payload
    RValue* returnedTail = nullptr;
    int64_t returnedCount = 0;
    // Freed arrays: their stores hold cells listed above, so they are deleted
    // only after the main thread has processed those.
    RefDynamicArrayOfRValue** arrays = nullptr;
    int32_t arrayCount = 0;
    int32_t arrayCapacity = 0;
    // Objects freed for reuse, per object kind, linked through freeNext.
    QVObjectBase* parkedHead[OBJECT_KIND_COUNT] = {};
    QVObjectBase* parkedTail[OBJECT_KIND_COUNT] = {};
};
// Values whose release belongs to the main thread: strings and arrays (their
// counts are main-thread data) and pointers that own their pointee (its
// destructor may touch anything).
inline bool DecrefList_Defers(const RValue* v) {
    uint32_t k = RValue_Kind(*v);
    return k == VALUE_STRING || k == VALUE_ARRAY || (k == VALUE_PTR && (v->flags & RVALUE_FLAG_OWNS_PTR) && v->ptr);
}
void DecrefList_Push(DecrefList* list, RValue* cell, bool giveBack);
void DecrefList_PushValue(DecrefList* list, const RValue* value);
void DecrefList_PushArray(DecrefList* list, RefDynamicArrayOfRValue* array);
void DecrefList_Park(DecrefList* list, QVObjectBase* object);
// Frees the list's own storage.
void DecrefList_Release(DecrefList* list);

// Creation. ObjectBase_Alloc reuses parked objects of the same kind.
QVObjectBase* ObjectBase_Alloc(uint32_t slotCount, uint32_t newMemberKind, int32_t objectKind, bool withSlots);
void ObjectBase_ParkForReuse(QVObjectBase* object);  // collector: kinds 0, 2 and 4
// Pushes an object whose members are freed on the free list of its kind.
void ObjectBase_PushFreeList(QVObjectBase* object);
// Joins a chain (head..tail, linked through freeNext) to the free list of a kind.
void ObjectBase_SpliceFreeList(int32_t kind, QVObjectBase* head, QVObjectBase* tail);
QVObjectBase* ObjectBase_FreeListHead(int32_t kind);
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

// Frees the direct slots and the members (with the collector thread's list,
// the values whose release belongs to the main thread are moved to it) and
// gives up the member map.
void ObjectBase_FreeMembers(QVObjectBase* object, bool flag, DecrefList* list);

// Makes out a struct value on a new plain managed object (object kind 0).
// The previous content of out is not released.
void Struct_Create(RValue* out);
QVObjectBase* Struct_New();
// Makes an object a plain struct: extensible, class "Object", the standard hooks.
void Struct_InitPlain(QVObjectBase* object);
// A plain struct with the shared "[[Object]]" prototype (made on first use,
// kept alive for the run) that gives it "toString".
void Struct_InitObject(QVObjectBase* object);

// Native struct classes: one shared prototype per class carrying "toString"
// and one accessor property per listed field.
struct NativeProperty {
    const char* name;
    void* getter;  // ScriptFunction
    void* setter;  // ScriptFunction or null
};
void ObjectBase_InitNativeClass(QVObjectBase* object, QVObjectBase** prototypeHolder, const char* className,
                                const char* prototypeClassName, const NativeProperty* list, int count);
// Empties every prototype holder (a full collection has freed the prototypes;
// the next object of each class makes its prototype again).
void ObjectBase_ForgetNativeClasses();
