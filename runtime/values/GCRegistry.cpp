// The registry of live objects: one index per registered managed object.
//
// Free indices come from a stack of indices given back (last in, first out),
// then from a linear search that resumes where the last one stopped. While the
// collector sweeps a range of indices, no index inside it is handed out, so an
// object made during an incremental collection is never mistaken for one the
// collection found unreachable.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "runtime/values/GCInternal.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/core/MemoryManager.h"

constinit GCRegistry g_Registry;

namespace {

constexpr int32_t kFirstCapacity = 1024;

int32_t ReservedLength() {
    const GCRegistry& r = g_Registry;
    return r.reservedLow < r.reservedHigh ? r.reservedHigh - r.reservedLow : 0;
}

bool InReserved(int32_t i) { return i >= g_Registry.reservedLow && i < g_Registry.reservedHigh; }

void Grow() {
    GCRegistry& r = g_Registry;
    int32_t old = r.capacity;
    int32_t cap = (old + ReservedLength()) * 3 / 2;
    if (cap < kFirstCapacity) cap = kFirstCapacity;
    if (cap <= old) cap = old + kFirstCapacity;
    r.slots = (QVObjectBase**)MemoryManager_Realloc(r.slots, sizeof(QVObjectBase*) * (size_t)old,
                                                    sizeof(QVObjectBase*) * (size_t)cap);
    r.capacity = cap;
    r.disposeBits.resize(((size_t)cap + 31) / 32, 0);
    // The lowest new index ends on top of the stack.
    for (int32_t i = cap - 1; i >= old; --i) r.freeStack.push_back(i);
}

// A null slot outside the reserved range, or -1.
int32_t SearchFree() {
    GCRegistry& r = g_Registry;
    int32_t cap = r.capacity, low = r.reservedLow, high = r.reservedHigh, cursor = r.searchPosition;
    if (low >= high) low = high = 0;
    int32_t reserved = high - low;
    for (int32_t i = cursor; i < std::min(cap, low); ++i)
        if (!r.slots[i]) return i;
    int32_t start = std::max(high, cursor);
    int32_t n = cap + high - start - reserved;
    for (int32_t k = 0, i = start; k < n; ++k, ++i) {
        if (i >= cap) i = 0;
        if (!InReserved(i) && !r.slots[i]) return i;
    }
    for (int32_t i = high; i < std::min(cap, cursor); ++i)
        if (!r.slots[i]) return i;
    return -1;
}

}  // namespace

int32_t Registry_Add(QVObjectBase* object) {
    GCRegistry& r = g_Registry;
    if (r.count >= r.capacity - ReservedLength()) Grow();
    int32_t index = -1;
    while (!r.freeStack.empty()) {
        int32_t i = r.freeStack.back();
        r.freeStack.pop_back();
        if (i < r.capacity && !InReserved(i) && !r.slots[i]) {
            index = i;
            break;
        }
    }
    if (index < 0) index = SearchFree();
    if (index < 0) {  // every free index lies in the reserved range
        Grow();
        return Registry_Add(object);
    }
    r.slots[index] = object;
    if (object->flags & OBJECT_FLAG_DISPOSE_MEMBER) Registry_SetDisposeBit(index, true);
    ++r.count;
    ++r.added;
    r.searchPosition = index;
    return index;
}

void Registry_RemoveAt(int32_t index) {
    GCRegistry& r = g_Registry;
    if (index < 0 || index >= r.capacity || !r.slots[index]) return;
    QVObjectBase* o = r.slots[index];
    r.slots[index] = nullptr;
    Registry_SetDisposeBit(index, false);
    r.freeStack.push_back(index);
    if (index < r.lowestFree) r.lowestFree = index;
    --r.count;
    if (o->registrySlot == index) o->registrySlot = -1;
    GC_ForgetObject(o);
}

void Registry_Remove(QVObjectBase* object) {
    if (!object) return;
    int32_t i = object->registrySlot;
    if (i < 0 || i >= g_Registry.capacity || g_Registry.slots[i] != object) return;
    Registry_RemoveAt(i);
}

void Registry_Move(int32_t from, int32_t to) {
    GCRegistry& r = g_Registry;
    QVObjectBase* o = r.slots[from];
    r.slots[to] = o;
    r.slots[from] = nullptr;
    o->registrySlot = to;
    if (Registry_DisposeBit(from)) {
        Registry_SetDisposeBit(from, false);
        Registry_SetDisposeBit(to, true);
    }
}

void Registry_Clear() {
    GCRegistry& r = g_Registry;
    if (r.slots) std::memset(r.slots, 0, sizeof(QVObjectBase*) * (size_t)r.capacity);
    std::fill(r.disposeBits.begin(), r.disposeBits.end(), 0u);
    r.count = 0;
    r.searchPosition = 0;
    r.freeStack.clear();
    for (int32_t i = r.capacity - 1; i >= 0; --i) r.freeStack.push_back(i);
    r.lowestFree = 0x7FFFFFFF;
    r.reservedLow = r.reservedHigh = 0;
}

QVObjectBase* Registry_Get(int32_t index) {
    return (index >= 0 && index < g_Registry.capacity) ? g_Registry.slots[index] : nullptr;
}
int32_t Registry_Count() { return g_Registry.count; }
int32_t Registry_Capacity() { return g_Registry.capacity; }

void Registry_SetReservedRange(int32_t low, int32_t high) {
    g_Registry.reservedLow = low;
    g_Registry.reservedHigh = high;
}

void GC_RegisterNew(QVObjectBase* object) {
    object->registrySlot = Registry_Add(object);
    object->generation = GC_GetBirthGeneration();
    object->creationCycle = GC_CurrentCycle();
    GC_ExtendSlotRange(object->generation, object->registrySlot);
}

int32_t ObjectRegistry_Add(QVObjectBase* object) {
    GC_RegisterNew(object);
    return object->registrySlot;
}
