#include "runtime/values/ObjectBase.h"

#include <cstring>
#include <new>

#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/GC.h"
#include "runtime/values/GCDispose.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Variable.h"
#include "runtime/values/WeakRef.h"
#include "runtime/core/MemoryManager.h"

QVObjectBase* g_GlobalObject = nullptr;

// ---------------------------------------------------------------------------
// Value-cell pool

namespace {

constexpr size_t kPoolBlockBytes = 1 << 20;
constexpr int kCellsPerBlock = 65535;

struct ValuePool {
    RValue* returned = nullptr;  // cells given back, linked through their payload
    int64_t returnedCount = 0;
    RValue* free = nullptr;      // carved cells not yet handed out
    int64_t freeCount = 0;
    void* lastBlock = nullptr;
} g_Pool;

RValue* NextOf(RValue* cell) { return (RValue*)cell->ptr; }

void CarveBlock() {
    // From the first block on, the pool's spare cells count in the heap figures.
    if (!g_Pool.lastBlock) Memory_SetValuePoolBytesSource(GC_ValuePoolBytes);
    char* block = (char*)::operator new(kPoolBlockBytes + 32);
    std::memset(block + 16, 0x78, kPoolBlockBytes + 16);
    std::memcpy(block, &g_Pool.lastBlock, sizeof(void*));
    g_Pool.lastBlock = block;
    RValue* cells = (RValue*)(block + 32);
    for (int i = 0; i < kCellsPerBlock; ++i) {
        cells[i].ptr = g_Pool.free;
        g_Pool.free = &cells[i];
    }
    g_Pool.freeCount += kCellsPerBlock;
}

}  // namespace

RValue* ValuePool_Alloc() {
    RValue* cell;
    if (g_Pool.returned) {
        cell = g_Pool.returned;
        g_Pool.returned = NextOf(cell);
        --g_Pool.returnedCount;
    } else {
        if (!g_Pool.free) CarveBlock();
        cell = g_Pool.free;
        g_Pool.free = NextOf(cell);
        --g_Pool.freeCount;
    }
    cell->v64 = 0;
    cell->flags = 0;
    cell->kind = VALUE_UNDEFINED;
    return cell;
}

void ValuePool_Free(RValue* cell, DecrefList* list) {
    cell->flags = 0;
    cell->kind = VALUE_UNDEFINED;
    if (list) {
        // The collector thread's own list: the pool is main-thread data.
        cell->ptr = list->returnedHead;
        if (!list->returnedHead) list->returnedTail = cell;
        list->returnedHead = cell;
        ++list->returnedCount;
        return;
    }
    cell->ptr = g_Pool.returned;
    g_Pool.returned = cell;
    ++g_Pool.returnedCount;
}

void ValuePool_SpliceReturned(RValue* head, RValue* tail, int64_t count) {
    if (!head) return;
    tail->ptr = g_Pool.returned;
    g_Pool.returned = head;
    g_Pool.returnedCount += count;
}

int64_t GC_ValuePoolBytes() { return (g_Pool.freeCount + g_Pool.returnedCount) * 16; }

namespace {
template <typename T>
void GrowArray(T** items, int32_t* capacity) {
    int32_t cap = *capacity ? *capacity * 2 : 1;
    *items = (T*)MemoryManager_Realloc(*items, sizeof(T) * (size_t)*capacity, sizeof(T) * (size_t)cap);
    *capacity = cap;
}
}  // namespace

void DecrefList_Push(DecrefList* list, RValue* cell, bool giveBack) {
    if (list->count == list->capacity) {
        int32_t cap = list->capacity ? list->capacity * 2 : 1;
        list->cells = (RValue**)MemoryManager_Realloc(list->cells, sizeof(RValue*) * (size_t)list->capacity,
                                                      sizeof(RValue*) * (size_t)cap);
        list->giveBack = (uint8_t*)MemoryManager_Realloc(list->giveBack, (size_t)list->capacity, (size_t)cap);
        list->capacity = cap;
    }
    list->cells[list->count] = cell;
    list->giveBack[list->count] = giveBack ? 1 : 0;
    ++list->count;
}

void DecrefList_PushValue(DecrefList* list, const RValue* value) {
    if (list->valueCount == list->valueCapacity) GrowArray(&list->values, &list->valueCapacity);
    list->values[list->valueCount++] = *value;
}

void DecrefList_PushArray(DecrefList* list, RefDynamicArrayOfRValue* array) {
    if (list->arrayCount == list->arrayCapacity) GrowArray(&list->arrays, &list->arrayCapacity);
    list->arrays[list->arrayCount++] = array;
}

void DecrefList_Park(DecrefList* list, QVObjectBase* o) {
    int32_t k = o->objectKind;
    o->freeNext = nullptr;
    if (list->parkedTail[k]) list->parkedTail[k]->freeNext = o;
    else list->parkedHead[k] = o;
    list->parkedTail[k] = o;
}

void DecrefList_Release(DecrefList* list) {
    MemoryManager_Free(list->cells);
    MemoryManager_Free(list->giveBack);
    MemoryManager_Free(list->values);
    MemoryManager_Free(list->arrays);
    *list = DecrefList{};
}

// ---------------------------------------------------------------------------
// QVObjectBase

static_assert(sizeof(QVObjectBase) == 80, "a plain struct with its member map fits 192 bytes, an array of two 144");

void* QVObjectBase::operator new(size_t size) { return MemoryManager_Alloc(size); }

void* QVObjectBase::operator new(size_t size, bool withMemberRoom) {
    // The map goes right after the object's fields (the object is of the
    // base class itself: only ObjectBase_Alloc asks for room).
    return MemoryManager_Alloc(withMemberRoom ? size + sizeof(MemberMap) : size);
}

void QVObjectBase::operator delete(void* block) { MemoryManager_Free(block); }

QVObjectBase::QVObjectBase(uint32_t n, uint32_t newKind)
    : newMemberKind(newKind), slotCount(n), slotCapacity(n), creationCycle(GC_CurrentCycle()) {}

QVObjectBase::~QVObjectBase() {
    if (members) members->ForEach([](int32_t, RValue* cell) { RValue_SetUndefined(cell); });
    ObjectBase_DropMembers(this);
    if (slots) {
        for (uint32_t i = 0; i < slotCount; ++i) RValue_SetUndefined(&slots[i]);
        MemoryManager_Free(slots);
        slots = nullptr;
    }
    // An object the collector swept is already out of its sets (and may be
    // destroyed on the collector thread); any other leaves them here.
    if (registrySlot >= 0) Registry_Remove(this);
    else if (!(flags & OBJECT_FLAG_SWEPT)) GC_ForgetObject(this);
    MemoryManager_Free(weakReferrers);
    weakReferrers = nullptr;
    weakReferrerCount = 0;
    prototype = nullptr;
}

namespace {
MemberMap* MemberRoom(QVObjectBase* o) { return reinterpret_cast<MemberMap*>(reinterpret_cast<char*>(o) + sizeof(QVObjectBase)); }
}  // namespace

MemberMap* ObjectBase_Members(QVObjectBase* o) {
    if (o->members) return o->members;
    o->members = o->memberRoom ? new (MemberRoom(o)) MemberMap() : new MemberMap();
    return o->members;
}

void ObjectBase_DropMembers(QVObjectBase* o) {
    MemberMap* map = o->members;
    if (!map) return;
    o->members = nullptr;
    if (map == MemberRoom(o) && o->memberRoom) map->~MemberMap();
    else delete map;
}

RValue* QVObjectBase::GetSlotRef(int32_t id) {
    MemberMap* own = ObjectBase_Members(this);
    RValue* cell = own->Lookup(id);
    if (!cell && prototype && prototype->members) cell = prototype->members->Lookup(id);
    if (!cell) {
        cell = own->Add(id);
        cell->kind = newMemberKind;
        GC_NoteMember(this, id);
    }
    if (Variable_IsProperty(cell)) {
        RValue* temp = (RValue*)ScratchText_Alloc(sizeof(RValue));
        *temp = RValue_Unset();
        Variable_ReadSlot(temp, cell, this, ARRAY_INDEX_WHOLE, false, false);
        return temp;
    }
    return cell;
}

RValue* QVObjectBase::GetSlotRefForWrite(int32_t id) {
    MemberMap* own = ObjectBase_Members(this);
    if (RValue* cell = own->Lookup(id)) return cell;
    RValue* inherited = nullptr;
    if (prototype && prototype->members) inherited = prototype->members->Lookup(id);
    RValue* cell = own->Add(id);
    GC_NoteMember(this, id);
    if (inherited) {
        cell->kind = inherited->kind;
        cell->flags = inherited->flags;
        if (RValue_IsReleasable(inherited->kind)) RValue_CopyPayload(cell, inherited);
        else cell->v64 = inherited->v64;
    } else {
        cell->kind = newMemberKind;
    }
    return cell;
}

bool QVObjectBase::Mark(uint32_t* bitmap, int bits) {
    GCMarkState& m = g_GCMark;
    if (!m.forceMark && generation > m.markLimit) return false;
    m.forceMark = false;
    if (markCycle >= m.cycle) return false;
    markCycle = m.cycle;
    ++m.markedCount;
    flags &= ~OBJECT_FLAG_DISPOSED;
    if (registrySlot >= 0 && registrySlot < bits) bitmap[registrySlot >> 5] |= 1u << (registrySlot & 31);
    GC_MarkObject(prototype, false);
    if (members) members->ForEach([](int32_t, RValue* cell) { GC_MarkValue(cell); });
    if (slots)
        for (uint32_t i = 0; i < slotCount; ++i) GC_MarkValue(&slots[i]);
    for (uint32_t i = 0; i < weakReferrerCount; ++i) GC_MarkObject(weakReferrers[i], false);
    return true;
}

bool QVObjectBase::MarkSelf(uint32_t* bitmap, int bits) {
    if (markCycle >= g_GCMark.cycle) return false;
    if (g_GCMark.inProgress) {
        // Marking the object alone would leave what it refers to unmarked and
        // free to be swept: it is queued, so its own Mark traces those too.
        if (flags & OBJECT_FLAG_MARK_QUEUED) return false;
        GC_MarkObject(this, false);
        return (flags & OBJECT_FLAG_MARK_QUEUED) != 0;
    }
    markCycle = g_GCMark.cycle;
    if (registrySlot >= 0 && registrySlot < bits) bitmap[registrySlot >> 5] |= 1u << (registrySlot & 31);
    return true;
}

bool QVObjectBase::MarkChildren(uint32_t* bitmap, int bits) {
    auto markCell = [&](RValue* cell) {
        uint32_t k = RValue_Kind(*cell);
        if ((k == VALUE_OBJECT || k == VALUE_ACCESSOR || k == VALUE_ARRAY) && cell->obj) cell->obj->MarkSelf(bitmap, bits);
    };
    if (prototype) prototype->MarkSelf(bitmap, bits);
    if (members) members->ForEach([&](int32_t, RValue* cell) { markCell(cell); });
    if (slots)
        for (uint32_t i = 0; i < slotCount; ++i) markCell(&slots[i]);
    return true;
}

void QVObjectBase::Free(bool flag) {
    Detach();
    ObjectBase_FreeMembers(this, flag, nullptr);
}

void QVObjectBase::FreeDeferred(bool flag, void* list) { ObjectBase_FreeMembers(this, flag, (DecrefList*)list); }

void QVObjectBase::Detach() {
    for (uint32_t i = 0; i < weakReferrerCount; ++i)
        if (weakReferrers[i]) weakReferrers[i]->target = nullptr;
    MemoryManager_Free(weakReferrers);
    weakReferrers = nullptr;
    weakReferrerCount = 0;
}

RValue* QVObjectBase::GetDisposeHandler() {
    if (!members) return nullptr;
    int32_t id = GC_DisposeMemberId();
    if (id < 0) return nullptr;
    RValue* cell = ObjectBase_FindSlot(this, id);
    if (cell && RValue_Kind(*cell) == VALUE_OBJECT && ObjectBase_IsMethod(cell->obj)) return cell;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Creation and reuse

namespace {
QVObjectBase* g_FreeLists[OBJECT_KIND_COUNT];
}  // namespace

QVObjectBase* ObjectBase_Alloc(uint32_t n, uint32_t k, int32_t objectKind, bool withSlots) {
    QVObjectBase* o = nullptr;
    if (objectKind >= 0 && objectKind < OBJECT_KIND_COUNT && g_FreeLists[objectKind]) {
        o = g_FreeLists[objectKind];
        g_FreeLists[objectKind] = o->freeNext;
        if (o->slotCapacity < n) {
            if (withSlots && o->slots)
                o->slots = (RValue*)MemoryManager_Realloc(o->slots, sizeof(RValue) * o->slotCapacity, sizeof(RValue) * n);
            o->slotCapacity = n;
        }
        o->slotCount = n;
        o->newMemberKind = k;
        o->objectKind = (int8_t)objectKind;
        o->className = nullptr;  // the free list's link
        o->prototype = nullptr;
        if (k != VALUE_UNDEFINED && o->slots)
            for (uint32_t i = 0; i < n; ++i) o->slots[i].kind = k;
    } else {
        // Plain structs keep their member map in the object; objects with
        // direct slots (accessor properties) never have members.
        o = new (!withSlots) QVObjectBase(n, k);
        o->memberRoom = withSlots ? 0 : 1;
        o->objectKind = (int8_t)objectKind;
    }
    if (withSlots && !o->slots) {
        o->slots = (RValue*)MemoryManager_Alloc(sizeof(RValue) * (n ? n : 1));
        o->slotCapacity = n;
        for (uint32_t i = 0; i < o->slotCount; ++i)
            o->slots[i].kind = k == VALUE_UNDEFINED ? (uint32_t)VALUE_UNDEFINED : k;
    }
    GC_RegisterNew(o);
    o->flags = OBJECT_FLAG_EXTENSIBLE;
    return o;
}

void ObjectBase_PushFreeList(QVObjectBase* o) {
    int32_t k = o->objectKind;
    if (k < 0 || k >= OBJECT_KIND_COUNT) return;
    o->freeNext = g_FreeLists[k];
    g_FreeLists[k] = o;
}

void ObjectBase_SpliceFreeList(int32_t k, QVObjectBase* head, QVObjectBase* tail) {
    if (!head || k < 0 || k >= OBJECT_KIND_COUNT) return;
    tail->freeNext = g_FreeLists[k];
    g_FreeLists[k] = head;
}

QVObjectBase* ObjectBase_FreeListHead(int32_t k) {
    return (k >= 0 && k < OBJECT_KIND_COUNT) ? g_FreeLists[k] : nullptr;
}

void ObjectBase_ParkForReuse(QVObjectBase* o) {
    ObjectBase_FreeMembers(o, false, nullptr);
    if (o->registrySlot >= 0) Registry_Remove(o);
    o->className = nullptr;
    o->prototype = nullptr;
    o->hookSet = OBJECT_HOOKS_NONE;
    o->flags = OBJECT_FLAG_EXTENSIBLE;
    ObjectBase_PushFreeList(o);
}

void ObjectBase_DrainFreeLists() {
    for (auto& head : g_FreeLists) {
        while (head) {
            QVObjectBase* next = head->freeNext;
            delete head;
            head = next;
        }
    }
}

void ObjectBase_AddWeakReferrer(QVObjectBase* o, CWeakRef* w) {
    uint32_t n = o->weakReferrerCount + 1;
    o->weakReferrers = (CWeakRef**)MemoryManager_Realloc(o->weakReferrers, sizeof(CWeakRef*) * o->weakReferrerCount,
                                                         sizeof(CWeakRef*) * n);
    o->weakReferrers[o->weakReferrerCount] = w;
    o->weakReferrerCount = n;
    GC_WriteBarrier(o, w);
}

void ObjectBase_RemoveWeakReferrer(QVObjectBase* o, CWeakRef* w) {
    for (uint32_t i = 0; i < o->weakReferrerCount; ++i) {
        if (o->weakReferrers[i] == w) {
            o->weakReferrers[i] = o->weakReferrers[o->weakReferrerCount - 1];
            --o->weakReferrerCount;
            return;
        }
    }
}
