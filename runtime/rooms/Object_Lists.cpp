#include "runtime/rooms/Object_Lists.h"

#include <chrono>
#include <unordered_set>
#include <vector>

#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/core/Console.h"
#include "runtime/datafile/GameDataFormat.h"
#include "runtime/datafile/GameHeader.h"
#include "runtime/core/MemoryManager.h"

namespace {

EventObjectList g_Lists[EVENT_LIST_TYPES][EVENT_LIST_SUBTYPES];
// The lists of each type that hold storage, in the order they took it. A
// list without storage holds nothing, so resets and frees walk these alone
// and not all 3,840 lists (a game uses a few dozen).
std::vector<EventObjectList*> g_InUse[EVENT_LIST_TYPES];

// Starts empty with 8 buckets and a maximum load factor of 1.
struct PairSet {
    std::unordered_set<uint64_t> keys;
    PairSet() {
        keys.max_load_factor(1.0f);
        keys.rehash(8);
    }
} g_Pairs;

int32_t g_CollisionObjects = 0;

void Append(int32_t type, EventObjectList* list, int32_t index) {
    if (list->count == list->capacity) {
        if (list->capacity == 0) g_InUse[type].push_back(list);
        int32_t capacity = list->capacity + 5;
        list->objects = (int32_t*)MemoryManager_Realloc(list->objects, sizeof(int32_t) * (size_t)list->capacity,
                                                        sizeof(int32_t) * (size_t)capacity);
        list->capacity = capacity;
    }
    list->objects[list->count++] = index;
}

void ResetCounts(int32_t type) {
    for (EventObjectList* list : g_InUse[type]) list->count = 0;
}

void BuildSingle(int32_t type) {
    ResetCounts(type);
    for (int32_t i = 0; i < Object_Count(); ++i)
        if (ObjectDefinition* d = Object_Get(i))
            if (Object_GetEvent(d, type, 0)) Append(type, &g_Lists[type][0], i);
}

uint64_t PairKey(int32_t a, int32_t b) {
    uint32_t lo = (uint32_t)(a < b ? a : b), hi = (uint32_t)(a < b ? b : a);
    return ((uint64_t)hi << 32) | lo;
}

bool PairsNeeded() {
    if (g_GameHeader.usageFlags & GameFormat::Header::UsageCollisionPairs) return true;
    if (g_ManagedObjectsExist) return true;
    for (int32_t i = 0; i < Object_Count(); ++i)
        if (ObjectDefinition* d = Object_Get(i))
            if (d->usesPhysics) return true;
    return false;
}

}  // namespace

void Object_BuildEventListsForType(int32_t type, int32_t lastSubtype) {
    if (type < 0 || type >= EVENT_LIST_TYPES) return;
    ResetCounts(type);
    if (lastSubtype >= EVENT_LIST_SUBTYPES) lastSubtype = EVENT_LIST_SUBTYPES - 1;
    // Objects in increasing index order, so every list comes out sorted.
    for (int32_t i = 0; i < Object_Count(); ++i) {
        ObjectDefinition* d = Object_Get(i);
        if (!d) continue;
        d->events->ForEach([&](uint64_t key, CEvent*) {
            int32_t s = Event_KeySubtype(key);
            if (Event_KeyType(key) == type && s >= 0 && s <= lastSubtype) Append(type, &g_Lists[type][s], i);
        });
    }
}

void Object_BuildEventLists() {
    BuildSingle(EVENT_CREATE);
    BuildSingle(EVENT_DESTROY);
    Object_BuildEventListsForType(EVENT_ALARM, 12);
    Object_BuildEventListsForType(EVENT_STEP, 16);
    ResetCounts(EVENT_COLLISION);
    Object_BuildEventListsForType(EVENT_KEYBOARD, 128);
    Object_BuildEventListsForType(EVENT_MOUSE, 128);
    Object_BuildEventListsForType(EVENT_OTHER, 128);
    Object_BuildEventListsForType(EVENT_DRAW, 77);
    Object_BuildEventListsForType(EVENT_KEYPRESS, 128);
    Object_BuildEventListsForType(EVENT_KEYRELEASE, 128);
    Object_BuildEventListsForType(EVENT_GESTURE, 128);
    BuildSingle(EVENT_PRECREATE);
    CreateColPairs();
}

void CreateColPairs() {
    auto start = std::chrono::steady_clock::now();
    bool needed = PairsNeeded();
    // Built afresh from the objects as they are now: pairs of a set of
    // objects built before would otherwise stay.
    g_Pairs.keys.clear();
    g_CollisionObjects = 0;
    for (int32_t i = 0; i < Object_Count(); ++i) {
        ObjectDefinition* d = Object_Get(i);
        if (!d) continue;
        bool counted = false;
        d->events->ForEach([&](uint64_t key, CEvent*) {
            if (Event_KeyType(key) != EVENT_COLLISION) return;
            d->flags |= OBJECT_COLLISION_EVENTS;
            if (needed && !counted) {
                counted = true;
                ++g_CollisionObjects;
            }
            int32_t j = Event_KeySubtype(key);
            if (ObjectDefinition* other = Object_Get(j)) {
                other->flags |= OBJECT_COLLISION_EVENTS;
                if (needed) g_Pairs.keys.insert(PairKey(i, j));
            }
        });
    }
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    OutputConsole.Output(
        "CreateColPairs took %lfs %lld usecs for %d object types obj_col_numb=%d physobjcount=%d resizes %d final size "
        "%d\n",
        (double)(micros / 1000) / 1000.0, (long long)micros, (int)Object_Count(), 0, (int)g_CollisionObjects, 0,
        (int)g_Pairs.keys.size());
}

void Object_FreeEventLists() {
    for (auto& lists : g_InUse) {
        for (EventObjectList* list : lists) {
            MemoryManager_Free(list->objects);
            *list = EventObjectList{0, 0, nullptr};
        }
        lists.clear();
    }
    g_Pairs.keys.clear();
}

const EventObjectList* Object_EventList(int32_t type, int32_t subtype) {
    if (type < 0 || type >= EVENT_LIST_TYPES || subtype < 0 || subtype >= EVENT_LIST_SUBTYPES) return nullptr;
    return &g_Lists[type][subtype];
}

bool CollisionPairs_Contains(int32_t a, int32_t b) { return g_Pairs.keys.count(PairKey(a, b)) != 0; }
int32_t CollisionPairs_Count() { return (int32_t)g_Pairs.keys.size(); }
int32_t CollisionPairs_ObjectCount() { return g_CollisionObjects; }
