// CDS_List: the growable list of values behind ds_list_*.
#include <cstring>

#include "runtime/core/Random.h"
#include "runtime/datastructures/DsInternal.h"
#include "runtime/core/MemoryManager.h"

static_assert(sizeof(CDS_List) == 32, "a list is one 32-byte cell");

CDS_List::~CDS_List() {
    Clear();
    DsCells_Free(&items, &blockCells, capacity);
    capacity = 0;
}

void CDS_List::Reserve(int32_t cells) {
    if (cells <= capacity) return;
    DsCells_Resize(&items, &blockCells, capacity, cells);
    capacity = cells;
}

void CDS_List::Add(const RValue* value) {
    if (count >= capacity) {
        int32_t step = capacity / 8 > 16 ? capacity / 8 : 16;
        Reserve(count + step);
    }
    DsStore(&proxy, DS_KIND_LIST, this, &items[count], value);
    ++count;
}

void CDS_List::Insert(int32_t position, const RValue* value) {
    if (position < 0 || position > count) return;
    if (count >= capacity) Reserve(count + 16);
    // The cell at count holds no reference, so moving it away loses nothing.
    std::memmove(&items[position + 1], &items[position], sizeof(RValue) * (size_t)(count - position));
    DsValue_SetZero(&items[position]);
    DsStore(&proxy, DS_KIND_LIST, this, &items[position], value);
    ++count;
}

RValue* CDS_List::Set(int32_t position, const RValue* value, RValue* oldOut) {
    if (position < 0) {
        Error_Raise("DS_LIST index is negative (%d)\n", position);
        return nullptr;
    }
    // Cells between the old count and position keep what they hold: the
    // number 0 when never used or vacated by Delete, undefined after Clear.
    if (position >= count) count = position + 1;
    if (count >= capacity) Reserve(count + 16);
    if (oldOut) DsValue_Copy(oldOut, &items[position]);
    DsStore(&proxy, DS_KIND_LIST, this, &items[position], value);
    return oldOut;
}

void CDS_List::Replace(int32_t position, const RValue* value) {
    if (position < 0 || position >= count) return;
    DsStore(&proxy, DS_KIND_LIST, this, &items[position], value);
}

void CDS_List::Delete(int32_t position) {
    if (position < 0 || position >= count) return;
    DsValue_Free(&items[position]);
    std::memmove(&items[position], &items[position + 1], sizeof(RValue) * (size_t)(count - position - 1));
    DsValue_SetZero(&items[count - 1]);
    --count;
}

int32_t CDS_List::Find(const RValue* value) const {
    for (int32_t i = 0; i < count; ++i)
        if (DsValue_Compare(&items[i], value) == 0) return i;
    return -1;
}

RValue* CDS_List::GetItem(int32_t position) {
    if (position < 0 || position >= count) return nullptr;
    return &items[position];
}

void CDS_List::Clear() {
    DsLock lock;
    if (clearing) return;
    clearing = true;
    struct Done {
        CDS_List* list;
        ~Done() { list->clearing = false; }
    } done{this};
    for (int32_t i = 0; i < count; ++i) {
        RValue* cell = &items[i];
        if (cell->kind & DS_MARKS) DsValue_DestroyNested(cell);
        cell->kind &= KIND_MASK;
        DsValue_Free(cell);
    }
    count = 0;
    DsProxy_Detach(&proxy);
}

void CDS_List::Copy(const CDS_List* source) {
    if (source == this) return;
    if (!source) {
        Clear();
        return;
    }
    DsCells_Resize(&items, &blockCells, capacity, source->capacity);
    capacity = source->capacity;
    count = source->count;
    DsCells_CopyFrom(&proxy, DS_KIND_LIST, this, source->proxy, items, source->items, source->capacity);
}

void CDS_List::Sort(bool ascending) {
    if (count < 2) return;
    int d = ascending ? 1 : -1;
    int32_t* order = new int32_t[(size_t)count];
    for (int32_t i = 0; i < count; ++i) order[i] = i;
    struct Guard {
        int32_t* p;
        ~Guard() { delete[] p; }
    } guard{order};
    DsSort_Positions(order, count,
                     [&](int32_t a, int32_t b) { return DsValue_Compare(&items[a], &items[b]) * d < 0; });
    // Every value moves once; no reference changes hands.
    RValue* sorted = (RValue*)MemoryManager_Alloc(sizeof(RValue) * (size_t)count);
    for (int32_t i = 0; i < count; ++i) sorted[i] = items[order[i]];
    std::memcpy(items, sorted, sizeof(RValue) * (size_t)count);
    MemoryManager_Free(sorted);
}

void CDS_List::Shuffle() {
    int32_t n = count;
    for (int64_t k = 0; k < 8 * (int64_t)n; ++k) {
        uint32_t i = Random_IntBelow(n);
        uint32_t j = Random_IntBelow(n);
        RValue t = items[i];
        items[i] = items[j];
        items[j] = t;
    }
}

// ---------------------------------------------------------------------------
// Routines for other subsystems

CDS_List* DsList_GetByIndex(int32_t index) {
    CDS_List* list = DsList_Lookup(index);
    if (!list) Error_RaiseText(DS_ERROR_NO_INDEX);
    return list;
}

int32_t DsList_CreateIndex() { return DsList_Create(); }

void DsList_ClearIndex(int32_t index) {
    DsLock lock;
    CDS_List* list = DsList_GetByIndex(index);
    if (list) list->Clear();
}

void DsList_AddInt64(int32_t index, int64_t value) {
    CDS_List* list = DsList_GetByIndex(index);
    if (!list) return;
    RValue v = RValue_Int64(value);
    list->Add(&v);
}

void DsList_AddMap(int32_t index, int32_t mapIndex) {
    DsLock lock;
    CDS_List* list = DsList_GetByIndex(index);
    if (!list) return;
    RValue v = RValue_Real((double)mapIndex);
    list->Add(&v);
    list->items[list->count - 1].kind |= DS_MARK_MAP;
}
