// RefDynamicArrayOfRValue: script arrays.
//
// Arrays are shared between values by reference count and copied on write.
// Every array carries an owner token; the current array owner is a
// process-wide token that compiled code sets as it runs (its self object on
// entry, and per-site constants before statements that build or write
// arrays). A write from code whose current owner differs from the array's
// owner copies a shared array first. A count reaching zero frees nothing: the
// array is a managed object and only the collector frees it.
#pragma once

#include <cstdint>

#include "runtime/values/ObjectBase.h"
#include "runtime/values/RValue.h"

struct RefDynamicArrayOfRValue : public QVObjectBase {
    int32_t refcount = 1;    // values referring to the array
    uint32_t arrayFlags = 0; // bit 0: immutable
    RValue* elements = nullptr;  // length cells, or null when empty
    intptr_t owner = 0;      // owner token; 0 = no owner yet
    int32_t length = 0;
    int32_t capacity = 0;    // cells allocated, at least length; grows by half so filling in order is linear

    // Registered with the collector like every managed object.
    RefDynamicArrayOfRValue();
    static void* operator new(size_t size) { return QVObjectBase::operator new(size); }
    // An array with room for cells elements right after it.
    static void* operator new(size_t size, int32_t cells);
    static void operator delete(void* block) { QVObjectBase::operator delete(block); }
    static void operator delete(void* block, int32_t) { QVObjectBase::operator delete(block); }
    // Releases the elements and frees the store.
    ~RefDynamicArrayOfRValue() override;
    // The base mark, then every element.
    bool Mark(uint32_t* bitmap, int bits) override;
    bool MarkChildren(uint32_t* bitmap, int bits) override;
    // Frees the members and deletes the array.
    void Free(bool flag) override;
    // With a decref list (the collector thread): elements holding strings or
    // arrays are left for the main thread and the array, whose store those
    // entries point into, goes on the list to be deleted after them.
    void FreeDeferred(bool flag, void* decrefList) override;
};

constexpr uint32_t ARRAY_FLAG_IMMUTABLE = 1;
// The index that means "the variable itself, not an element of it".
constexpr int32_t ARRAY_INDEX_WHOLE = (int32_t)0x80000000;

// Process-wide token compared with array owners.
extern intptr_t g_CurrentArrayOwner;
// Copy-on-write switch (on by default; the game options may turn it off).
extern bool g_CopyOnWrite;

// Index-error record filled by element writes and slot reads instead of raising.
struct ArrayIndexError {
    uint8_t failed;
    int32_t index;
    int32_t zero;
    int32_t length;
    int32_t minusOne;
};
extern ArrayIndexError g_ArrayIndexError;

RefDynamicArrayOfRValue* Array_Create();
inline void Array_IncRef(RefDynamicArrayOfRValue* a) { ++a->refcount; }
inline void Array_DecRef(RefDynamicArrayOfRValue* a) { --a->refcount; }
void Array_ClaimOwner(RefDynamicArrayOfRValue* a);
inline int32_t Array_Length(const RefDynamicArrayOfRValue* a) { return a ? a->length : 0; }
inline RValue* Array_Element(RefDynamicArrayOfRValue* a, int32_t i) { return &a->elements[i]; }
// Grows to newLength, zero-filling the new cells (reading as the number 0).
void Array_Resize(RefDynamicArrayOfRValue* a, int32_t newLength);
// Gives the array a store of exactly cells cells (capacity), keeping the
// first ones; cells past the old store are zero. A small array made with
// its elements inside its own block moves them out on its first change.
void Array_SetCapacity(RefDynamicArrayOfRValue* a, int32_t cells);

// Moves count cells from index from to index to inside the array's store
// (their bits: no count changes, the cells left behind keep theirs), and
// swaps two cells. The only moves of elements that skip the write barrier:
// the collector is told first, so a marking that has traced part of the
// array misses none of them.
void Array_MoveElements(RefDynamicArrayOfRValue* a, int32_t to, int32_t from, int32_t count);
void Array_SwapElements(RefDynamicArrayOfRValue* a, int32_t x, int32_t y);

// The cell at index of the array in value, made writable: value is made an
// array when it is not one, a shared array of another owner is copied first,
// and the array grows to hold index (null for a negative index). An array
// made or copied here is filed by the barrier under the top of the owner
// stack (the global object when none), so value is a value of its own (a
// builtin's result, a local) or the owner stack's top holds it.
RValue* Array_GetWritableElement(RValue* value, int32_t index);
RValue* Array_ElementChecked(RValue* value, int32_t index);
RefDynamicArrayOfRValue* Array_CopyForOwner(RefDynamicArrayOfRValue* src, intptr_t owner);
// Store used by the array builtins (no copy-on-write). Returns -1 when done,
// else the length for the caller's out-of-range report (negative index).
int32_t Array_StoreElement(RValue* arrayValue, const RValue* src, QVObjectBase* self, int32_t index);
RValue* Arg_GetArrayElement(const RValue* arg, int32_t index);

// Makes value an array value on a new array of n cells reading as 0.
void RValue_SetNewArray(RValue* value, int32_t n);
