#include "Files/Code/ObjectBase.h"

#include "Platform/MemoryManager.h"

QVObjectBase* g_GlobalObject = nullptr;

QVObjectBase::QVObjectBase(uint32_t n, uint32_t newKind)
    : slotCount(n), slotCapacity(n), newMemberKind(newKind) {}

QVObjectBase::~QVObjectBase() {
    if (members) {
        members->ForEach([](int32_t, RValue* cell) {
            RValue_SetUndefined(cell);
            delete cell;
        });
        delete members;
        members = nullptr;
    }
    if (slots) {
        for (uint32_t i = 0; i < slotCount; ++i) RValue_SetUndefined(&slots[i]);
        MemoryManager_Free(slots);
        slots = nullptr;
    }
    MemoryManager_Free(weakReferrers);
    weakReferrers = nullptr;
    weakReferrerCount = 0;
    freePrev = nullptr;
    prototype = nullptr;
}

RValue* QVObjectBase::GetSlotRef(int32_t id) {
    if (members) {
        if (RValue** cell = members->Lookup(id)) return *cell;
    }
    if (prototype) {
        if (RValue* r = prototype->GetSlotRef(id)) return r;
    }
    return GetSlotRefForWrite(id);
}

RValue* QVObjectBase::GetSlotRefForWrite(int32_t id) {
    if (!members) members = new MemberMap(8);
    if (RValue** cell = members->Lookup(id)) return *cell;
    auto* cell = new RValue;
    cell->v64 = 0;
    cell->flags = 0;
    cell->kind = newMemberKind;
    members->Insert(id, cell);
    return cell;
}

bool QVObjectBase::Mark(uint32_t* bitmap, int bits) { return MarkSelf(bitmap, bits); }

bool QVObjectBase::MarkSelf(uint32_t* bitmap, int bits) {
    if (registrySlot < 0 || registrySlot >= bits) return false;
    uint32_t bit = 1u << (registrySlot & 31);
    uint32_t& word = bitmap[registrySlot >> 5];
    if (word & bit) return false;
    word |= bit;
    return true;
}

bool QVObjectBase::MarkChildren(uint32_t* bitmap, int bits) {
    bool any = false;
    if (prototype) any |= prototype->MarkSelf(bitmap, bits);
    if (members) {
        members->ForEach([&](int32_t, RValue* cell) {
            uint32_t k = RValue_Kind(*cell);
            if ((k == VALUE_OBJECT || k == VALUE_ACCESSOR || k == VALUE_ARRAY) && cell->obj)
                any |= cell->obj->MarkSelf(bitmap, bits);
        });
    }
    return any;
}

void QVObjectBase::Free(bool) { Detach(); }
void QVObjectBase::FreeDeferred(bool, void*) {}
void QVObjectBase::Detach() {
    MemoryManager_Free(weakReferrers);
    weakReferrers = nullptr;
    weakReferrerCount = 0;
}
RValue* QVObjectBase::GetDisposeHandler() { return nullptr; }
