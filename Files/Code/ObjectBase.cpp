#include "Files/Code/ObjectBase.h"

#include <cstring>
#include <new>

#include "Files/Code/Array.h"
#include "Files/Code/Conversion.h"
#include "Files/Code/GC.h"
#include "Files/Code/Struct.h"
#include "Files/Code/Variable.h"
#include "Files/Code/WeakRef.h"
#include "Platform/MemoryManager.h"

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

void ValuePool_Free(RValue* cell, DecrefList*) {
    cell->ptr = g_Pool.returned;
    cell->flags = 0;
    cell->kind = VALUE_UNDEFINED;
    g_Pool.returned = cell;
    ++g_Pool.returnedCount;
}

int64_t GC_ValuePoolBytes() { return (g_Pool.freeCount + g_Pool.returnedCount) * 16; }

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

// ---------------------------------------------------------------------------
// QVObjectBase

QVObjectBase::QVObjectBase(uint32_t n, uint32_t newKind)
    : slotCount(n), creationCycle(GC_CurrentCycle()), slotCapacity(n), newMemberKind(newKind) {}

QVObjectBase::~QVObjectBase() {
    if (members) {
        members->ForEach([](int32_t, RValue* cell) {
            RValue_SetUndefined(cell);
            ValuePool_Free(cell);
        });
        delete members;
        members = nullptr;
    }
    if (slots) {
        for (uint32_t i = 0; i < slotCount; ++i) RValue_SetUndefined(&slots[i]);
        MemoryManager_Free(slots);
        slots = nullptr;
    }
    if (registrySlot >= 0) Registry_Remove(this);
    MemoryManager_Free(weakReferrers);
    weakReferrers = nullptr;
    weakReferrerCount = 0;
    freePrev = nullptr;
    prototype = nullptr;
}

RValue* QVObjectBase::GetSlotRef(int32_t id) {
    if (!members) members = new MemberMap(8);
    RValue* cell = nullptr;
    if (RValue** own = members->Lookup(id)) cell = *own;
    if (!cell && prototype && prototype->members) {
        if (RValue** p = prototype->members->Lookup(id)) cell = *p;
    }
    if (!cell) {
        cell = ValuePool_Alloc();
        cell->kind = newMemberKind;
        members->Insert(id, cell);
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
    if (!members) members = new MemberMap(8);
    if (RValue** own = members->Lookup(id)) return *own;
    RValue* cell = ValuePool_Alloc();
    RValue* inherited = nullptr;
    if (prototype && prototype->members) {
        if (RValue** p = prototype->members->Lookup(id)) inherited = *p;
    }
    if (inherited) {
        cell->kind = inherited->kind;
        cell->flags = inherited->flags;
        if (RValue_IsReleasable(inherited->kind)) RValue_CopyPayload(cell, inherited);
        else cell->v64 = inherited->v64;
    } else {
        cell->kind = newMemberKind;
    }
    members->Insert(id, cell);
    return cell;
}

bool QVObjectBase::MarkSelf(uint32_t* bitmap, int bits) {
    if (registrySlot < 0 || registrySlot >= bits) return false;
    uint32_t bit = 1u << (registrySlot & 31);
    uint32_t& word = bitmap[registrySlot >> 5];
    if (word & bit) return false;
    word |= bit;
    markCycle = GC_CurrentCycle();
    return true;
}

bool QVObjectBase::Mark(uint32_t* bitmap, int bits) {
    if (!MarkSelf(bitmap, bits)) return false;
    MarkChildren(bitmap, bits);
    return true;
}

bool QVObjectBase::MarkChildren(uint32_t* bitmap, int bits) {
    bool any = false;
    auto markCell = [&](RValue* cell) {
        uint32_t k = RValue_Kind(*cell);
        if ((k == VALUE_OBJECT || k == VALUE_ACCESSOR || k == VALUE_ARRAY) && cell->obj)
            any |= cell->obj->MarkSelf(bitmap, bits);
    };
    if (prototype) any |= prototype->MarkSelf(bitmap, bits);
    if (members) members->ForEach([&](int32_t, RValue* cell) { markCell(cell); });
    if (slots)
        for (uint32_t i = 0; i < slotCount; ++i) markCell(&slots[i]);
    return any;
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
    int32_t id = Variable_FindSlotIdForName("@@Dispose@@");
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
        if (o->freeNext) o->freeNext->freePrev = nullptr;
        if (o->slotCapacity < n) {
            if (withSlots && o->slots)
                o->slots = (RValue*)MemoryManager_Realloc(o->slots, sizeof(RValue) * o->slotCapacity, sizeof(RValue) * n);
            o->slotCapacity = n;
        }
        o->slotCount = n;
        o->newMemberKind = k;
        o->objectKind = objectKind;
        o->freeNext = o->freePrev = nullptr;
        o->prototype = nullptr;
        if (k != VALUE_UNDEFINED && o->slots)
            for (uint32_t i = 0; i < n; ++i) o->slots[i].kind = k;
    } else {
        o = new QVObjectBase(n, k);
        o->objectKind = objectKind;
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

void ObjectBase_ParkForReuse(QVObjectBase* o) {
    ObjectBase_FreeMembers(o, false, nullptr);
    if (o->registrySlot >= 0) Registry_Remove(o);
    o->className = nullptr;
    o->prototype = nullptr;
    o->getHook = nullptr;
    o->deleteHook = nullptr;
    o->defineHook = nullptr;
    o->flags = OBJECT_FLAG_EXTENSIBLE;
    int32_t k = o->objectKind;
    o->freePrev = nullptr;
    o->freeNext = g_FreeLists[k];
    if (g_FreeLists[k]) g_FreeLists[k]->freePrev = o;
    g_FreeLists[k] = o;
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
