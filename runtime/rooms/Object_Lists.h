// Event object lists and collision object pairs.
//
// Most frame stages perform an event only on instances of objects that have
// it. So that they need not ask every object every frame, the runner keeps,
// for each event type (0 … 14) and subtype (0 … 255), the object indices that
// have such an event, own or inherited, in increasing order. The lists are
// built at game start and again whenever scripts change an object's events
// or parent; their arrays keep their storage between builds.
//
// The same pass marks every object that takes part in collision events
// (object flag 0x08) and, when the game needs them (usage-flag bit 57 of the
// header, managed objects or physics objects), fills the set of object pairs
// that have a collision event between them, each pair keyed by its smaller
// index in the low 32 bits and its larger one in the high 32 bits.
#pragma once

#include <cstdint>

constexpr int EVENT_LIST_TYPES = 15;
constexpr int EVENT_LIST_SUBTYPES = 256;

struct EventObjectList {
    int32_t count;
    int32_t capacity;
    int32_t* objects;  // memory-manager block; grows by 5 entries
};

void Object_BuildEventLists();
void Object_BuildEventListsForType(int32_t type, int32_t lastSubtype);
void CreateColPairs();
void Object_FreeEventLists();

// The list of (type, subtype); null outside the table.
const EventObjectList* Object_EventList(int32_t type, int32_t subtype);

// The collision pair set.
bool CollisionPairs_Contains(int32_t a, int32_t b);
int32_t CollisionPairs_Count();
// Number of objects counted as collision objects by the last CreateColPairs.
int32_t CollisionPairs_ObjectCount();
