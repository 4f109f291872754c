#include "runtime/rooms/ObjectTable.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/Object_Lists.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/core/Console.h"
#include "runtime/core/ErrorContext.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/GameHeader.h"
#include "runtime/datafile/GameImage.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/datafile/DataFileUpcalls.h"

uint32_t g_SpriteIndexHighBits = 0;
bool g_ManagedObjectsExist = false;

namespace {

ObjectTable g_Objects;
int32_t g_ObjectCount = 0;
int32_t g_InternalIndex = 0;

int Bucket(int32_t index) { return index & (OBJECT_TABLE_BUCKETS - 1); }

ObjectTableNode* FindNode(int32_t index) {
    if (index < 0) return nullptr;
    for (ObjectTableNode* n = g_Objects.heads[Bucket(index)]; n; n = n->next)
        if (n->index == index) return n;
    return nullptr;
}

void Unlink(ObjectTable* table, ObjectTableNode* node) {
    int b = Bucket(node->index);
    (node->previous ? node->previous->next : table->heads[b]) = node->next;
    (node->next ? node->next->previous : table->tails[b]) = node->previous;
    --table->nodeCount;
}

void DeleteDefinition(ObjectDefinition* def) {
    if (!def) return;
    ObjectDefinition_Destroy(def);
    delete def;
}

template <typename F>
void ForEachDefinition(F&& visit) {
    for (int32_t i = 0; i < g_ObjectCount; ++i)
        if (ObjectDefinition* d = Object_Get(i)) visit(d);
}

const char* ObjectNameHook(int32_t index) { return Object_GetName(index); }

void FreeTables() {
    ObjectTable_Free();
    Object_FreeEventLists();
}

}  // namespace

void ObjectTable_Append(ObjectTable* table, int32_t index, ObjectDefinition* definition) {
    auto* node = (ObjectTableNode*)MemoryManager_Alloc(sizeof(ObjectTableNode));
    node->index = index;
    node->definition = definition;
    int b = Bucket(index);
    node->previous = table->tails[b];
    if (table->tails[b])
        table->tails[b]->next = node;
    else
        table->heads[b] = node;
    table->tails[b] = node;
    ++table->nodeCount;
}

void ObjectTable_Clear(ObjectTable* table, int mode) {
    for (int b = OBJECT_TABLE_BUCKETS - 1; b >= 0; --b) {
        for (ObjectTableNode* n = table->heads[b]; n;) {
            ObjectTableNode* next = n->next;
            if (mode == OBJECT_TABLE_DESTROY || mode == OBJECT_TABLE_DESTROY_FREE)
                DeleteDefinition(n->definition);
            else if (mode == OBJECT_TABLE_FREE)
                delete n->definition;
            MemoryManager_Free(n);
            n = next;
        }
        table->heads[b] = table->tails[b] = nullptr;
    }
    table->nodeCount = 0;
}

void ObjectTable_Free() {
    if (ObjectTableNode* n = FindNode(g_InternalIndex)) {
        Unlink(&g_Objects, n);
        DeleteDefinition(n->definition);
        MemoryManager_Free(n);
    }
    g_InternalIndex = 0;
    g_ObjectCount = 0;
    ObjectTable_Clear(&g_Objects, OBJECT_TABLE_DESTROY);
}

void Object_Reset() {
    ObjectTable_Clear(&g_Objects, OBJECT_TABLE_DESTROY);
    g_ObjectCount = 0;
    g_InternalIndex = 0;
    g_SpriteIndexHighBits = 0;
    g_ManagedObjectsExist = false;
    g_ErrorContext.objectName = ObjectNameHook;
}

bool Object_LoadChunk(const GameImage& image, uint32_t payload, uint32_t size) {
    uint32_t count = 0, first = 0;
    if (!image.List(payload, &count, &first) || (uint64_t)count * 4 + 4 > size)
        return GameData_Fail("Error attempting to load wad file: the object chunk's list runs past its end\n");
    if (count >= (uint32_t)OBJECT_INDEX_LIMIT)
        return GameData_Fail("Error attempting to load wad file: %u objects are more than the runner can number\n",
                             count);
    Object_Reset();  // a second OBJT chunk replaces the first
    g_ObjectCount = (int32_t)count;
    ReadBudget budget(image);
    uint32_t format = g_GameHeader.formatVersion;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t record = 0;
        image.U32(first + (uint64_t)i * 4, &record);
        if (record == 0) continue;
        auto* def = ObjectDefinition_Init(new ObjectDefinition(), (int32_t)i);
        ObjectTable_Append(&g_Objects, (int32_t)i, def);
        if (!Object_LoadDefinition(def, image, record, format, &budget)) return false;
    }
    if (!Object_LinkAll()) return false;
    Object_AddInternal();
    return true;
}

bool Object_LinkAll() {
    ForEachDefinition([](ObjectDefinition* d) {
        d->parent = nullptr;
        d->children->Clear();
    });
    ForEachDefinition([](ObjectDefinition* d) {
        if (d->parentIndex < 0 || d->parentIndex >= OBJECT_INDEX_LIMIT) return;
        if (ObjectDefinition* p = Object_Get(d->parentIndex)) d->parent = p;
    });
    // A parent chain must end: walk each chain once, marking objects on the
    // current walk (1) and objects whose chain is known to end (2).
    std::vector<uint8_t> state((size_t)g_ObjectCount, 0);
    std::vector<ObjectDefinition*> walk;
    for (int32_t i = 0; i < g_ObjectCount; ++i) {
        walk.clear();
        ObjectDefinition* d = Object_Get(i);
        while (d && d->index < g_ObjectCount && state[(size_t)d->index] == 0) {
            state[(size_t)d->index] = 1;
            walk.push_back(d);
            d = d->parent;
        }
        if (d && d->index < g_ObjectCount && state[(size_t)d->index] == 1) {
            std::string name = d->name ? d->name : "<no name>";
            return GameData_Fail(
                "Error attempting to load wad file: object %d (%s): Creating a cycle in the parent relation.\n",
                d->index, name.c_str());
        }
        for (ObjectDefinition* w : walk) state[(size_t)w->index] = 2;
    }
    ForEachDefinition([](ObjectDefinition* d) {
        if (d->parent) ChildMap_Insert(d->parent->children, d->index, d);
    });
    auto start = std::chrono::steady_clock::now();
    ForEachDefinition([](ObjectDefinition* d) { Object_InheritEvents(d); });
    ForEachDefinition([](ObjectDefinition* d) { Object_ResolveCollisionEvents(d); });
    long micros = (long)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
                      .count();
    OutputConsole.Output("Collision Event time(microsecs)=%ld\n", micros);
    return true;
}

int32_t Object_AddInternal() {
    int32_t index = g_ObjectCount;
    auto* def = ObjectDefinition_Init(new ObjectDefinition(), index);
    char name[48];
    std::snprintf(name, sizeof name, "__QVInternalObject__%d", index);
    Object_SetName(def, name);
    ObjectTable_Append(&g_Objects, index, def);
    g_InternalIndex = index;
    g_ObjectCount = index + 1;
    return index;
}

int32_t Object_Add() {
    const int32_t index = g_ObjectCount;
    ObjectTable_Append(&g_Objects, index, ObjectDefinition_Init(new ObjectDefinition(), index));
    g_ObjectCount = index + 1;
    return index;
}

int32_t Object_InternalIndex() { return g_InternalIndex; }
int32_t Object_Count() { return g_ObjectCount; }
bool Object_Exists(int32_t index) { return FindNode(index) != nullptr; }

ObjectDefinition* Object_Get(int32_t index) {
    ObjectTableNode* n = FindNode(index);
    return n ? n->definition : nullptr;
}

const char* Object_GetName(int32_t index) {
    ObjectDefinition* d = Object_Get(index);
    return (d && d->name) ? d->name : "<undefined>";
}

int32_t Object_FindByName(const char* name) {
    if (!name) return -1;
    for (int b = 0; b < OBJECT_TABLE_BUCKETS; ++b)
        for (ObjectTableNode* n = g_Objects.heads[b]; n; n = n->next)
            if (n->definition && n->definition->name && std::strcmp(n->definition->name, name) == 0) return n->index;
    return -1;
}

void Object_Delete(int32_t index) {
    ObjectTableNode* n = FindNode(index);
    if (!n) return;
    Unlink(&g_Objects, n);
    // Nothing may keep pointing at the definition.
    if (ObjectDefinition* d = n->definition) {
        if (d->parent) d->parent->children->Remove(d->index);
        d->children->ForEach([](int32_t, ObjectDefinition* c) { c->parent = nullptr; });
    }
    DeleteDefinition(n->definition);
    MemoryManager_Free(n);
}

void Object_ClearAllInstanceLists() {
    ForEachDefinition([](ObjectDefinition* d) { Object_ClearInstanceLists(d); });
}

bool Object_Prepare() {
    DebugConsole.Output("Preparing %d objects:\n", (int)g_ObjectCount);
    return true;
}

// The data file's loader fills the object table and the room layers'
// templates and takes them through every load, preparation and shut-down; it
// cannot call up into this module, so the table hands it these steps.
void Object_InstallLoadSteps() {
    g_DataFileUpcalls.loadObjects = Object_LoadChunk;
    g_DataFileUpcalls.resetObjects = Object_Reset;
    g_DataFileUpcalls.prepareObjects = Object_Prepare;
    g_DataFileUpcalls.freeObjects = FreeTables;
    g_DataFileUpcalls.loadLayerTemplates = [](const GameImage& image) { return Layer_LoadTemplates(image); };
    g_DataFileUpcalls.freeLayerTemplates = Layer_FreeTemplates;
}
