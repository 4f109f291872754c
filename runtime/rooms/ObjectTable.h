// The object table: object index -> ObjectDefinition.
//
// A hash table of 512 buckets chosen by index & 511, each bucket a doubly
// linked list of nodes {previous, next, index, definition} (new nodes at the
// tail), with the object count and the index of the runner's internal
// object. Object indices are dense from 0; a record offset of 0 in OBJT
// leaves its index without a definition (it does not exist).
#pragma once

#include <cstdint>

struct GameImage;
struct ObjectDefinition;

constexpr int32_t OBJECT_TABLE_BUCKETS = 512;

struct ObjectTableNode {
    ObjectTableNode* previous;
    ObjectTableNode* next;
    int32_t index;
    ObjectDefinition* definition;
};

struct ObjectTable {
    ObjectTableNode* heads[OBJECT_TABLE_BUCKETS] = {};
    ObjectTableNode* tails[OBJECT_TABLE_BUCKETS] = {};
    int32_t nodeCount = 0;
};

// Disposal modes of ObjectTable_Clear.
constexpr int OBJECT_TABLE_DESTROY = 1;  // destroy and delete the definition
constexpr int OBJECT_TABLE_FREE = 2;     // free the value's memory only
constexpr int OBJECT_TABLE_DESTROY_FREE = 3;

void ObjectTable_Append(ObjectTable* table, int32_t index, ObjectDefinition* definition);
void ObjectTable_Clear(ObjectTable* table, int mode);
void ObjectTable_Free();  // shut-down: the whole object table, internal object included

// The runner's table.
void Object_Reset();  // empty table, count 0 (start of the second pass)
bool Object_LoadChunk(const GameImage& image, uint32_t payload, uint32_t size);
int32_t Object_AddInternal();  // appends "__QVInternalObject__<index>"; returns the index
int32_t Object_InternalIndex();
int32_t Object_Add();          // appends a new empty object (object_add); returns the index
int32_t Object_Count();        // object indices in use (the internal object included)
bool Object_Exists(int32_t index);
ObjectDefinition* Object_Get(int32_t index);  // null for none
const char* Object_GetName(int32_t index);    // "<undefined>" for none
int32_t Object_FindByName(const char* name);  // -1 for none
void Object_Delete(int32_t index);
void Object_ClearAllInstanceLists();
bool Object_Prepare();
// Hands the data file's loader the steps that load, prepare and free the
// object table and the layer templates; every program that loads a game
// installs them before the first load.
void Object_InstallLoadSteps();

// Links every object to its parent (refusing a chain that loops back),
// inherits events and resolves collision events.
bool Object_LinkAll();

// Runner-wide words set while records load.
extern uint32_t g_SpriteIndexHighBits;  // bit 31 of the sprite words, OR-ed together
extern bool g_ManagedObjectsExist;      // some object is managed by rollback
