// CDS_Priority: values with priorities in two parallel unsorted arrays.
// Adding is constant time; finding or removing the highest or lowest
// priority is one scan, and a removal fills the hole with the last entry, so
// equal priorities stop leaving in insertion order after the first removal.
#include "runtime/datastructures/DsInternal.h"

CDS_Priority::~CDS_Priority() {
    Clear();
    DsProxy_Detach(&proxy);
}

void CDS_Priority::Add(const RValue* value, const RValue* priority) {
    if (count >= capacity || count >= priorityCapacity) {
        DsCells_Resize(&items, &itemBlock, capacity, count + 16);
        capacity = count + 16;
        DsCells_Resize(&priorities, &priorityBlock, priorityCapacity, count + 16);
        priorityCapacity = count + 16;
    }
    if (DsValue_IsTraced(value) || DsValue_IsTraced(priority)) DsProxy_Ensure(&proxy, DS_KIND_PRIORITY, this);
    OwnerScope scope(proxy);
    DsValue_Copy(&items[count], value);
    DsValue_Copy(&priorities[count], priority);
    ++count;
}

namespace {
int32_t FindValue(const CDS_Priority* p, const RValue* value) {
    for (int32_t i = 0; i < p->count; ++i)
        if (DsValue_Compare(&p->items[i], value) == 0) return i;
    return -1;
}
}  // namespace

void CDS_Priority::ChangePriority(const RValue* value, const RValue* priority) {
    int32_t i = FindValue(this, value);
    if (i < 0) return;
    DsStore(&proxy, DS_KIND_PRIORITY, this, &priorities[i], priority);
}

RValue* CDS_Priority::FindPriority(const RValue* value) {
    int32_t i = FindValue(this, value);
    return i < 0 ? nullptr : &priorities[i];
}

int32_t CDS_Priority::ChoosePosition(bool highest) const {
    if (count == 0) return -1;
    int32_t chosen = 0;
    for (int32_t i = 1; i < count; ++i) {
        int c = DsValue_Compare(&priorities[i], &priorities[chosen]);
        if (highest ? c > 0 : c < 0) chosen = i;
    }
    return chosen;
}

RValue* CDS_Priority::FindMax() {
    int32_t i = ChoosePosition(true);
    return i < 0 ? nullptr : &items[i];
}

RValue* CDS_Priority::FindMin() {
    int32_t i = ChoosePosition(false);
    return i < 0 ? nullptr : &items[i];
}

namespace {
// Frees entry i and moves the last entry into its place.
void RemoveAt(CDS_Priority* p, int32_t i) {
    DsValue_Free(&p->items[i]);
    DsValue_Free(&p->priorities[i]);
    int32_t last = p->count - 1;
    if (i != last) {
        p->items[i] = p->items[last];
        p->priorities[i] = p->priorities[last];
    }
    DsValue_SetZero(&p->items[last]);
    DsValue_SetZero(&p->priorities[last]);
    --p->count;
}

void DeleteChosen(CDS_Priority* p, RValue* out, bool highest) {
    DsValue_Free(out);
    *out = RValue_Real(0.0);
    int32_t i = p->ChoosePosition(highest);
    if (i < 0) return;
    DsValue_Copy(out, &p->items[i]);
    RemoveAt(p, i);
}
}  // namespace

void CDS_Priority::DeleteMax(RValue* out) { DeleteChosen(this, out, true); }
void CDS_Priority::DeleteMin(RValue* out) { DeleteChosen(this, out, false); }

void CDS_Priority::DeleteValue(const RValue* value) {
    int32_t i = FindValue(this, value);
    if (i >= 0) RemoveAt(this, i);
}

void CDS_Priority::Clear() {
    count = 0;
    DsCells_Free(&items, &itemBlock, capacity);
    DsCells_Free(&priorities, &priorityBlock, priorityCapacity);
    capacity = priorityCapacity = 0;
    DsProxy_Detach(&proxy);
}

void CDS_Priority::Copy(const CDS_Priority* source) {
    if (source == this) return;
    if (!source) {
        Clear();
        return;
    }
    if (source->proxy) DsProxy_Ensure(&proxy, DS_KIND_PRIORITY, this);
    count = source->count;
    DsCells_Resize(&items, &itemBlock, capacity, source->capacity);
    capacity = source->capacity;
    DsCells_Resize(&priorities, &priorityBlock, priorityCapacity, source->priorityCapacity);
    priorityCapacity = source->priorityCapacity;
    OwnerScope scope(proxy);
    for (int32_t i = 0; i < capacity; ++i) DsValue_Copy(&items[i], &source->items[i]);
    for (int32_t i = 0; i < priorityCapacity; ++i) DsValue_Copy(&priorities[i], &source->priorities[i]);
}
