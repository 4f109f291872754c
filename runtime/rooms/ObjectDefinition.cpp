#include "runtime/rooms/ObjectDefinition.h"

#include <cstring>
#include <utility>

#include "runtime/values/Code.h"
#include "runtime/values/SharedString.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/datafile/CodeLink.h"
#include "runtime/datafile/GameDataFormat.h"
#include "runtime/datafile/GameImage.h"
#include "runtime/core/MemoryManager.h"

int32_t g_ArgumentRelative = 0;

namespace {

namespace F = GameFormat::Object;

// Walks up the parent chain at most this many steps: the table refuses
// chains that loop back, so this only guards parents changed at run time.
int32_t ChainLimit() { return Object_Count() + 1; }

std::vector<std::pair<CEvent*, ObjectDefinition*>> g_CollisionPairs;

bool BadRecord(const ObjectDefinition* def, const char* what) {
    return GameData_Fail("Error attempting to load wad file: object %d (%s): %s lies outside the file\n", def->index,
                         def->name ? def->name : "<no name>", what);
}

bool TooMuchWork(const ObjectDefinition* def) {
    return GameData_Fail("Error attempting to load wad file: object %d (%s): its event lists are larger than the file\n",
                         def->index, def->name ? def->name : "<no name>");
}

bool ReadPhysics(ObjectDefinition* def, const GameImage& img, uint32_t record, uint32_t format, ReadBudget* budget) {
    uint32_t usesPhysics, sensor, awake = 1, kinematic = 0;
    int32_t vertexCount = 0;
    bool ok = img.U32((uint64_t)record + F::UsesPhysics, &usesPhysics) && img.U32((uint64_t)record + F::Sensor, &sensor) &&
              img.I32((uint64_t)record + F::Shape, &def->collisionShape) &&
              img.F32((uint64_t)record + F::Density, &def->density) &&
              img.F32((uint64_t)record + F::Restitution, &def->restitution) &&
              img.I32((uint64_t)record + F::Group, &def->group) &&
              img.F32((uint64_t)record + F::LinearDamping, &def->linearDamping) &&
              img.F32((uint64_t)record + F::AngularDamping, &def->angularDamping) &&
              img.I32((uint64_t)record + F::VertexCount, &vertexCount);
    if (ok && format >= 9)
        ok = img.F32((uint64_t)record + F::Friction, &def->friction) && img.U32((uint64_t)record + F::Awake, &awake) &&
             img.U32((uint64_t)record + F::Kinematic, &kinematic);
    if (!ok) return BadRecord(def, "the physics settings");
    def->usesPhysics = usesPhysics != 0;
    def->sensor = sensor != 0;
    def->awake = awake != 0;
    def->kinematic = kinematic != 0;
    if (vertexCount < 0) return BadRecord(def, "the physics vertex count");
    uint64_t at = (uint64_t)record + (format >= 9 ? F::Vertices9 : F::Vertices6);
    if (!img.Contains(at, (uint64_t)vertexCount * 8)) return BadRecord(def, "the physics vertex list");
    if (!budget->Take((uint64_t)vertexCount * 2)) return TooMuchWork(def);
    def->vertexCount = vertexCount;
    def->vertices.resize((size_t)vertexCount);
    for (int32_t i = 0; i < vertexCount; ++i) {
        img.F32(at + (uint64_t)i * 8, &def->vertices[(size_t)i].x);
        img.F32(at + (uint64_t)i * 8 + 4, &def->vertices[(size_t)i].y);
    }
    return true;
}

// The event lists: per event type an offset of {count, event record
// offsets}; an event record is {subtype, action count, action offsets}.
bool ReadEvents(ObjectDefinition* def, const GameImage& img, uint64_t at, ReadBudget* budget) {
    uint32_t typeCount = 0, types = 0;
    if (!img.List(at, &typeCount, &types)) return BadRecord(def, "the event list");
    if (!budget->Take(typeCount)) return TooMuchWork(def);
    for (uint32_t t = 0; t < typeCount; ++t) {
        uint32_t listOffset = 0, eventCount = 0, events = 0;
        img.U32(types + (uint64_t)t * 4, &listOffset);
        if (!img.List(listOffset, &eventCount, &events)) return BadRecord(def, "an event list");
        if (!budget->Take(eventCount)) return TooMuchWork(def);
        for (uint32_t e = 0; e < eventCount; ++e) {
            uint32_t record = 0, subtype = 0, actionCount = 0, actions = 0;
            img.U32(events + (uint64_t)e * 4, &record);
            if (!img.U32(record, &subtype) || !img.List((uint64_t)record + 4, &actionCount, &actions))
                return BadRecord(def, "an event record");
            int32_t codeId = -1;
            if (actionCount > 0) {
                uint32_t action = 0;
                img.U32(actions, &action);
                if (!img.I32((uint64_t)action + F::ActionCodeId, &codeId)) return BadRecord(def, "an event action");
                if (!CodeLink_CheckCodeIndex(codeId, def->name ? def->name : "an object event")) return false;
            }
            auto* event = new CEvent();
            event->owner = def->index;
            if (codeId != -1) event->code = new CCode(codeId, 0);
            def->ownEvents.push_back(event);
            def->events->Insert(Event_Key((int32_t)t, (int32_t)subtype), event);
        }
    }
    return true;
}

template <typename F>
void ForEachAncestor(const ObjectDefinition* def, F&& visit) {
    int32_t steps = ChainLimit();
    for (ObjectDefinition* a = def->parent; a && a != def && steps-- > 0; a = a->parent)
        if (!visit(a)) return;
}

}  // namespace

CEvent::~CEvent() { delete code; }

bool CEvent_Execute(CEvent* event, QVObjectBase* self, QVObjectBase* other) {
    if (!event) return false;
    int32_t saved = g_ArgumentRelative;
    g_ArgumentRelative = 0;
    RValue scratch = RValue_Undefined();
    bool ok;
    try {
        ok = Code_ExecuteChecked(self, other, event->code, &scratch, 1);
    } catch (...) {
        g_ArgumentRelative = saved;
        RValue_Free(&scratch);
        throw;
    }
    g_ArgumentRelative = saved;
    RValue_Free(&scratch);
    return ok;
}

// ---------------------------------------------------------------------------
// Instance lists

void SLinkedList_Append(SLinkedList* list, CInstance* instance) {
    auto* node = (SLinkedListNode*)MemoryManager_Alloc(sizeof(SLinkedListNode));
    node->element = instance;
    node->previous = list->tail;
    if (list->tail)
        list->tail->next = node;
    else
        list->head = node;
    list->tail = node;
    ++list->count;
}

bool SLinkedList_RemoveNode(SLinkedList* list, CInstance* instance) {
    for (SLinkedListNode* n = list->head; n; n = n->next) {
        if (n->element != instance) continue;
        (n->previous ? n->previous->next : list->head) = n->next;
        (n->next ? n->next->previous : list->tail) = n->previous;
        MemoryManager_Free(n);
        --list->count;
        return true;
    }
    return false;
}

void SLinkedList_Clear(SLinkedList* list) {
    for (SLinkedListNode* n = list->head; n;) {
        SLinkedListNode* next = n->next;
        MemoryManager_Free(n);
        n = next;
    }
    *list = SLinkedList();
}

// ---------------------------------------------------------------------------
// Definitions

ObjectDefinition* ObjectDefinition_Init(ObjectDefinition* def, int32_t index) {
    def->children = new ChildMap(4);
    def->events = new EventMap(8);
    def->index = index;
    return def;
}

void ObjectDefinition_Reset(ObjectDefinition* def) {
    MemoryManager_Free(def->name);
    def->name = nullptr;
    def->parent = nullptr;
    SLinkedList_Clear(&def->ownInstances);
    SLinkedList_Clear(&def->allInstances);
    int32_t capacity = def->events ? def->events->Capacity() : 8;
    delete def->events;
    def->events = new EventMap(capacity);
    for (CEvent* e : def->ownEvents) delete e;
    def->ownEvents.clear();
    def->vertices.clear();
    def->usesPhysics = def->sensor = def->kinematic = false;
    def->awake = true;
    def->collisionShape = def->group = 0;
    def->density = def->restitution = def->linearDamping = def->angularDamping = 0.0f;
    def->friction = 0.2f;
    def->vertexCount = 0;
    def->flags = OBJECT_DEFAULT_FLAGS;
    def->spriteIndex = -1;
    def->depth = 0;
    def->parentIndex = -1;
    def->maskIndex = -1;
}

void ObjectDefinition_Destroy(ObjectDefinition* def) {
    ObjectDefinition_Reset(def);
    delete def->events;
    delete def->children;
    def->events = nullptr;
    def->children = nullptr;
}

void ChildMap_Insert(ChildMap* map, int32_t childIndex, ObjectDefinition* child) { map->Insert(childIndex, child); }

void Object_SetName(ObjectDefinition* def, const char* text) {
    MemoryManager_Free(def->name);
    def->name = (text && *text) ? String_Duplicate(text) : nullptr;
}

void Object_TakeName(ObjectDefinition* def, char* text) {
    MemoryManager_Free(def->name);
    def->name = text;
}

bool Object_LoadDefinition(ObjectDefinition* def, const GameImage& img, uint32_t record, uint32_t format,
                           ReadBudget* budget) {
    ObjectDefinition_Reset(def);
    uint32_t spriteWord = 0, visible = 0, managed = 0, solid = 0, persistent = 0;
    const char* name = nullptr;
    if (!img.TextField(record + (uint64_t)F::Name, &name)) return BadRecord(def, "the name");
    Object_SetName(def, name);
    if (!img.U32((uint64_t)record + F::Sprite, &spriteWord) || !img.U32((uint64_t)record + F::Visible, &visible) ||
        !img.U32((uint64_t)record + F::Managed, &managed) || !img.U32((uint64_t)record + F::Solid, &solid) ||
        !img.I32((uint64_t)record + F::Depth, &def->depth) || !img.U32((uint64_t)record + F::Persistent, &persistent) ||
        !img.I32((uint64_t)record + F::Parent, &def->parentIndex) ||
        !img.I32((uint64_t)record + F::Mask, &def->maskIndex))
        return BadRecord(def, "the record");
    // A real index carries a mark in bit 31 that the runner collects; a
    // word with any of bits 28-30 set (as -1) is kept as it is.
    if ((spriteWord & 0x70000000u) == 0) {
        g_SpriteIndexHighBits |= spriteWord & 0x80000000u;
        spriteWord &= 0x7FFFFFFFu;
    }
    def->spriteIndex = (int32_t)spriteWord;
    def->flags = visible ? def->flags | OBJECT_VISIBLE : def->flags & ~OBJECT_VISIBLE;
    def->flags = solid ? def->flags | OBJECT_SOLID : def->flags & ~OBJECT_SOLID;
    def->flags = persistent ? def->flags | OBJECT_PERSISTENT : def->flags & ~OBJECT_PERSISTENT;
    def->flags = managed ? def->flags | OBJECT_MANAGED : def->flags & ~OBJECT_MANAGED;
    if (managed) g_ManagedObjectsExist = true;
    if (format >= 6) {
        if (!ReadPhysics(def, img, record, format, budget)) return false;
    } else {
        def->friction = 0.2f;
    }
    return ReadEvents(def, img, (uint64_t)record + F::EventsOffset(format, (uint32_t)def->vertexCount), budget);
}

// ---------------------------------------------------------------------------
// Event lookups

CEvent* Object_GetEvent(const ObjectDefinition* def, int32_t type, int32_t subtype) {
    if (!def || !def->events) return nullptr;
    CEvent** e = def->events->Lookup(Event_Key(type, subtype));
    return e ? *e : nullptr;
}

CEvent* Object_GetOwnEvent(const ObjectDefinition* def, int32_t type, int32_t subtype) {
    CEvent* e = Object_GetEvent(def, type, subtype);
    return (e && e->owner == def->index) ? e : nullptr;
}

bool Object_HasEvent(const ObjectDefinition* def, int32_t type, int32_t subtype) {
    return Object_GetEvent(def, type, subtype) != nullptr;
}

void Object_InheritEvents(ObjectDefinition* def) {
    std::vector<std::pair<uint64_t, CEvent*>> entries;
    ForEachAncestor(def, [&](ObjectDefinition* ancestor) {
        entries.clear();
        ancestor->events->ForEach([&](uint64_t key, CEvent* e) { entries.emplace_back(key, e); });
        for (auto& [key, e] : entries)
            if (def->events->Find(key) < 0) def->events->Insert(key, e);
        return true;
    });
}

void Object_RemoveInheritedEvents(ObjectDefinition* def) {
    std::vector<uint64_t> inherited;
    def->events->ForEach([&](uint64_t key, CEvent* e) {
        if (e->owner != def->index) inherited.push_back(key);
    });
    for (uint64_t key : inherited) def->events->Remove(key);
}

void Object_AddCollisionEventToDescendants(ObjectDefinition* def, CEvent* event, ObjectDefinition* target,
                                           int32_t type) {
    std::vector<ObjectDefinition*> pending{target};
    std::vector<ObjectDefinition*> children;
    while (!pending.empty()) {
        ObjectDefinition* t = pending.back();
        pending.pop_back();
        children.clear();
        t->children->ForEach([&](int32_t, ObjectDefinition* c) { children.push_back(c); });
        for (ObjectDefinition* c : children) {
            uint64_t key = Event_Key(type, c->index);
            if (def->events->Find(key) >= 0) continue;  // the object's own choice for C and C's subtree
            def->events->Insert(key, event);
            pending.push_back(c);
        }
    }
}

namespace {

void ResolveOne(ObjectDefinition* def) {
    size_t firstPair = g_CollisionPairs.size();
    def->events->ForEach([&](uint64_t key, CEvent* e) {
        if (Event_KeyType(key) != EVENT_COLLISION) return;
        ObjectDefinition* target = Object_Get(Event_KeySubtype(key));
        if (target && target->children->Count() > 0) g_CollisionPairs.emplace_back(e, target);
    });
    for (size_t i = firstPair; i < g_CollisionPairs.size(); ++i)
        Object_AddCollisionEventToDescendants(def, g_CollisionPairs[i].first, g_CollisionPairs[i].second,
                                              EVENT_COLLISION);
    g_CollisionPairs.resize(firstPair);
    if (ObjectDefinition* parent = def->parent) {
        std::vector<std::pair<uint64_t, CEvent*>> inherited;
        parent->events->ForEach([&](uint64_t key, CEvent* e) {
            if (Event_KeyType(key) == EVENT_COLLISION && Object_Exists(Event_KeySubtype(key)) &&
                def->events->Find(key) < 0)
                inherited.emplace_back(key, e);
        });
        for (auto& [key, e] : inherited) def->events->Insert(key, e);
    }
    def->flags |= OBJECT_COLLISIONS_RESOLVED;
}

}  // namespace

void Object_ResolveCollisionEvents(ObjectDefinition* def) {
    if (def->flags & OBJECT_COLLISIONS_RESOLVED) return;
    // Parents first: collect the unresolved part of the chain, then resolve
    // it from the top down.
    std::vector<ObjectDefinition*> chain{def};
    ForEachAncestor(def, [&](ObjectDefinition* a) {
        if (a->flags & OBJECT_COLLISIONS_RESOLVED) return false;
        chain.push_back(a);
        return true;
    });
    if (g_CollisionPairs.capacity() < 256) g_CollisionPairs.reserve(256);
    for (size_t i = chain.size(); i-- > 0;) ResolveOne(chain[i]);
}

bool Object_IsChildOf(const ObjectDefinition* def, int32_t index) {
    bool found = false;
    ForEachAncestor(def, [&](ObjectDefinition* a) {
        found = a->index == index;
        return !found;
    });
    return found;
}

void Object_MarkTreeInserted(ObjectDefinition* def) {
    std::vector<ObjectDefinition*> pending{def};
    while (!pending.empty()) {
        ObjectDefinition* d = pending.back();
        pending.pop_back();
        if (d->flags & (OBJECT_TREE_INSERTED | OBJECT_COLLISION_EVENTS)) continue;
        d->flags |= OBJECT_TREE_INSERTED;
        d->children->ForEach([&](int32_t, ObjectDefinition* c) { pending.push_back(c); });
    }
}

void Object_AddInstance(ObjectDefinition* def, CInstance* instance) {
    SLinkedList_Append(&def->ownInstances, instance);
    SLinkedList_Append(&def->allInstances, instance);
    ForEachAncestor(def, [&](ObjectDefinition* a) {
        SLinkedList_Append(&a->allInstances, instance);
        return true;
    });
}

void Object_RemoveInstance(ObjectDefinition* def, CInstance* instance) {
    SLinkedList_RemoveNode(&def->ownInstances, instance);
    SLinkedList_RemoveNode(&def->allInstances, instance);
    ForEachAncestor(def, [&](ObjectDefinition* a) {
        SLinkedList_RemoveNode(&a->allInstances, instance);
        return true;
    });
}

void Object_ClearInstanceLists(ObjectDefinition* def) {
    SLinkedList_Clear(&def->ownInstances);
    SLinkedList_Clear(&def->allInstances);
}
