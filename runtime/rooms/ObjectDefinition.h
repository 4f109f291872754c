// Object definitions and their event maps.
//
// Every game object of the data file (chunk OBJT) becomes one
// ObjectDefinition, its index being the record's position. It holds the
// object's defaults for new instances (sprite, mask, depth, flags), its
// parent, its physics settings, its events and the lists of its live
// instances.
//
// Events. An event is one code entry (CEvent) keyed by (type << 32) | subtype
// in the object's EventMap. A CEvent belongs to the object whose record
// defined it (its owner): the definition keeps its own CEvents in ownEvents
// and frees them; map entries only point at them. After all records are read
// each object copies in the events of its ancestors that it lacks (nearest
// ancestor first, so its own events and those of nearer ancestors win), and
// every collision event against an object T is also entered under each
// descendant of T that the object has no event for yet: a collision with a
// child is a collision with its parent. An entry whose CEvent owner is not
// the map's object is an inherited entry.
//
// The parent chain is checked when the objects are linked: a chain that
// loops back is refused, so every walk up the chain ends.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/core/RobinHoodMap.h"

class CCode;
class CInstance;
class QVObjectBase;
struct GameImage;
struct ReadBudget;

// Event types dispatched by the runner.
enum EventType : int32_t {
    EVENT_CREATE = 0,
    EVENT_DESTROY = 1,
    EVENT_ALARM = 2,
    EVENT_STEP = 3,
    EVENT_COLLISION = 4,
    EVENT_KEYBOARD = 5,
    EVENT_MOUSE = 6,
    EVENT_OTHER = 7,
    EVENT_DRAW = 8,
    EVENT_KEYPRESS = 9,
    EVENT_KEYRELEASE = 10,
    EVENT_CLEANUP = 12,
    EVENT_GESTURE = 13,
    EVENT_PRECREATE = 14,
};

constexpr uint64_t Event_Key(int32_t type, int32_t subtype) {
    return ((uint64_t)(uint32_t)type << 32) | (uint32_t)subtype;
}
constexpr int32_t Event_KeyType(uint64_t key) { return (int32_t)(key >> 32); }
constexpr int32_t Event_KeySubtype(uint64_t key) { return (int32_t)(uint32_t)key; }

// Object flags.
constexpr uint32_t OBJECT_SOLID = 0x01;
constexpr uint32_t OBJECT_VISIBLE = 0x02;
constexpr uint32_t OBJECT_PERSISTENT = 0x04;
constexpr uint32_t OBJECT_COLLISION_EVENTS = 0x08;  // takes part in collision events
constexpr uint32_t OBJECT_DEFAULT_BIT = 0x10;
constexpr uint32_t OBJECT_TREE_INSERTED = 0x20;     // instances are in the collision tree
constexpr uint32_t OBJECT_COLLISIONS_RESOLVED = 0x40;
constexpr uint32_t OBJECT_MANAGED = 0x80;           // instances managed by rollback
constexpr uint32_t OBJECT_DEFAULT_FLAGS = 0x12;

constexpr int32_t OBJECT_INDEX_LIMIT = 100000;  // parent indices 0 .. 99999 name objects

// One event's code entry and the object that defined it.
struct CEvent {
    CCode* code = nullptr;  // null when the event has no code
    int32_t owner = -1;

    ~CEvent();
};

// Runs the event with (self, other): the argument-relative flag is 0 while
// it runs. Answers what the code run answers.
bool CEvent_Execute(CEvent* event, QVObjectBase* self, QVObjectBase* other);
// The runner's argument-relative flag (builtin variable argument_relative).
extern int32_t g_ArgumentRelative;

struct EventKeyHash {
    uint32_t operator()(uint64_t k) const { return Hash_EventKey(k); }
};
using EventMap = RobinHoodMap<uint64_t, CEvent*, EventKeyHash>;
struct ObjectDefinition;
using ChildMap = RobinHoodMap<int32_t, ObjectDefinition*, IntKeyHash>;
// Enters a child under its index (the map doubles past 0.6 of its capacity).
void ChildMap_Insert(ChildMap* map, int32_t childIndex, ObjectDefinition* child);

// The runner's doubly linked list of instances; it never owns them.
struct SLinkedListNode {
    SLinkedListNode* next;
    SLinkedListNode* previous;
    CInstance* element;
};
struct SLinkedList {
    SLinkedListNode* head = nullptr;
    SLinkedListNode* tail = nullptr;
    int32_t count = 0;
};
void SLinkedList_Append(SLinkedList* list, CInstance* instance);
bool SLinkedList_RemoveNode(SLinkedList* list, CInstance* instance);
void SLinkedList_Clear(SLinkedList* list);

struct PhysicsVertex {
    float x, y;
};

struct ObjectDefinition {
    char* name = nullptr;                 // owned; null for none
    ObjectDefinition* parent = nullptr;   // from parentIndex, set when the objects are linked
    ChildMap* children = nullptr;         // direct children by index (4 buckets at first)
    EventMap* events = nullptr;           // own and inherited (8 buckets at first)
    std::vector<CEvent*> ownEvents;       // the CEvents this object's record defined
    std::vector<PhysicsVertex> vertices;  // physics shape points
    bool usesPhysics = false;
    bool sensor = false;
    bool awake = true;
    bool kinematic = false;
    int32_t collisionShape = 0;
    int32_t group = 0;
    float density = 0.0f;
    float restitution = 0.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    float friction = 0.2f;
    int32_t vertexCount = 0;
    SLinkedList ownInstances;             // instances of exactly this object
    SLinkedList allInstances;             // of this object and every descendant
    uint32_t flags = OBJECT_DEFAULT_FLAGS;
    int32_t spriteIndex = -1;
    int32_t depth = 0;
    int32_t parentIndex = -1;
    int32_t maskIndex = -1;
    int32_t index = -1;
};

ObjectDefinition* ObjectDefinition_Init(ObjectDefinition* def, int32_t index);
void ObjectDefinition_Reset(ObjectDefinition* def);
void ObjectDefinition_Destroy(ObjectDefinition* def);  // reset, then frees the maps

// Fills def from its OBJT record (format: the header's file format version).
// False, with the load error reported, when the record leaves the image or
// names code that does not exist.
// The budget bounds the work over all records of the chunk.
bool Object_LoadDefinition(ObjectDefinition* def, const GameImage& image, uint32_t record, uint32_t format,
                           ReadBudget* budget);
void Object_SetName(ObjectDefinition* def, const char* text);  // a copy; null or "" leaves none
void Object_TakeName(ObjectDefinition* def, char* text);       // takes a memory-manager block

CEvent* Object_GetEvent(const ObjectDefinition* def, int32_t type, int32_t subtype);
CEvent* Object_GetOwnEvent(const ObjectDefinition* def, int32_t type, int32_t subtype);
bool Object_HasEvent(const ObjectDefinition* def, int32_t type, int32_t subtype);

void Object_InheritEvents(ObjectDefinition* def);
void Object_ResolveCollisionEvents(ObjectDefinition* def);
void Object_RemoveInheritedEvents(ObjectDefinition* def);
void Object_AddCollisionEventToDescendants(ObjectDefinition* def, CEvent* event, ObjectDefinition* target,
                                           int32_t type);
// True when index is a proper ancestor of def.
bool Object_IsChildOf(const ObjectDefinition* def, int32_t index);
// Sets the tree-inserted flag on def and its descendants (stops at objects
// that already have it or take part in collision events).
void Object_MarkTreeInserted(ObjectDefinition* def);

void Object_AddInstance(ObjectDefinition* def, CInstance* instance);
void Object_RemoveInstance(ObjectDefinition* def, CInstance* instance);
void Object_ClearInstanceLists(ObjectDefinition* def);
