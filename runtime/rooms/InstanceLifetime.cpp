#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/rooms/ManagedGuard.h"

#include <algorithm>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/Error.h"
#include "runtime/values/GC.h"
#include "runtime/values/Method.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/Target.h"
#include "runtime/values/Variable.h"
#include "runtime/values/WeakRef.h"
#include "runtime/datafile/RoomData.h"
#include "runtime/rooms/EventDispatch.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceCollision.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/Collision.h"
#include "runtime/rooms/InstanceServices.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/RoomPages.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/rooms/RoomsUpcalls.h"
#include "runtime/values/ValuesUpcalls.h"

int32_t g_LastInstanceId = 100000;
int32_t g_MarkedInstanceCount = 0;
int32_t g_DeferredDestroyCount = 0;
bool g_ActiveInstancesRemoved = false;
bool g_DeactivatedInstancesRemoved = false;

namespace {

// Above this many marked instances the sweep rebuilds the collision tree
// once instead of taking each instance out of it.
constexpr int32_t SWEEP_REBUILD_THRESHOLD = 250;

void InheritTreeFlag(ObjectDefinition* def) {
    if (!def || (def->flags & (OBJECT_COLLISION_EVENTS | OBJECT_TREE_INSERTED))) return;
    for (ObjectDefinition* a = def->parent; a; a = a->parent)
        if (a->flags & (OBJECT_COLLISION_EVENTS | OBJECT_TREE_INSERTED)) {
            def->flags |= OBJECT_TREE_INSERTED;
            return;
        }
}

void EnterRoom(CRoom* room, CInstance* inst) {
    // The instance is still placed: the error may be ignored.
    if (Run_ManagedChangeRefused(inst))
        Error_Raise("Unable to create managed object during draw or destroy event and before the rollback start event. %s",
                    Run_ManagedGuardReason());
    if (GC_IsPresent()) GCObjectContainer_Add(inst);
    Room_InsertByDepth(room, inst);
    InstanceMap_Add(inst);
    InheritTreeFlag(inst->object);
    inst->instanceFlags |= INSTANCE_BBOX_DIRTY;
    Instance_MarkCollisionDirty(inst);
    // While the room runs, a new instance goes onto its layer (or a dynamic
    // layer of its depth) at once; at room start the layer pass places them.
    if (Room_LayerElementsLive(room)) Layer_AddInstanceAuto(room, inst);
}

void MarkDestroyed(CInstance* inst) {
    inst->instanceFlags |= INSTANCE_MARKED;
    ++g_MarkedInstanceCount;
    if (inst->instanceFlags & INSTANCE_DEACTIVATE_REQUEST) g_DeactivatedInstancesRemoved = true;
    else g_ActiveInstancesRemoved = true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Placing

CInstance* Room_AddInstanceDepth(CRoom* room, float x, float y, float depth, int32_t object) {
    CInstance* inst = new CInstance(x, y, ++g_LastInstanceId, object, true);
    inst->depth = depth;
    EnterRoom(room, inst);
    return inst;
}

CInstance* Room_CreateInstance(CRoom* room, float x, float y, int32_t object) {
    CInstance* inst = new CInstance(x, y, ++g_LastInstanceId, object, true);
    EnterRoom(room, inst);
    return inst;
}

void Room_AddExistingInstance(CRoom* room, CInstance* inst) { EnterRoom(room, inst); }

// ---------------------------------------------------------------------------
// Script-facing operations

CInstance* Instance_CreateDepth(int32_t object, float x, float y, float depth, QVObjectBase* variables) {
    if (!g_RunRoom) return nullptr;
    if (!Object_Exists(object)) {
        Error_Raise("Creating instance for non-existing object: %d", object);
        return nullptr;
    }
    // What it may draw is decoded ahead, and what the objects it names draw.
    RoomPages_QueueObject(object);
    CInstance* inst = Room_AddInstanceDepth(g_RunRoom, x, y, depth, object);
    Event_Perform(inst, inst, EVENT_PRECREATE, 0);
    Instance_ApplyCreateStruct(inst, variables);
    Event_Perform(inst, inst, EVENT_CREATE, 0);
    inst->instanceFlags |= INSTANCE_CREATED;
    return inst;
}

// The struct's members become the instance's variables; a method bound to
// the struct is bound to the new instance instead.
void Instance_ApplyCreateStruct(CInstance* inst, QVObjectBase* variables) {
    if (!inst || !variables || !variables->members) return;
    std::vector<std::pair<int32_t, RValue*>> members;
    variables->members->ForEach([&](int32_t id, RValue* cell) { members.push_back({id, cell}); });
    RValue self = RValue_Undefined();
    self.obj = inst;
    self.kind = VALUE_OBJECT;
    for (auto& [id, cell] : members) {
        const bool boundToStruct = RValue_Kind(*cell) == VALUE_OBJECT && ObjectBase_IsMethod(cell->obj) &&
                                   RValue_Kind(static_cast<CScriptRef*>(cell->obj)->boundSelf) == VALUE_OBJECT &&
                                   static_cast<CScriptRef*>(cell->obj)->boundSelf.obj == variables;
        if (!boundToStruct) {
            Variable_SetOnObject(inst, id, ARRAY_INDEX_WHOLE, cell);
            continue;
        }
        RValue rebound = RValue_Undefined();
        Method_FromFunction(&rebound, &self, cell);
        Variable_SetOnObject(inst, id, ARRAY_INDEX_WHOLE, &rebound);
        RValue_Free(&rebound);
    }
}

void Instance_Change(QVObjectBase* target, int32_t object, bool performEvents) {
    if (Run_ManagedChangeRefused(Instance_Cast(target)))
        Error_Raise("Unable to change managed object: %s", Run_ManagedGuardReason());
    if (!Object_Exists(object)) {
        Error_Raise("Asking to change into non-existing object: %d", object);
        return;
    }
    if (!Instance_Is(target)) {
        Error_Raise("not an instance");
        return;
    }
    CInstance* inst = static_cast<CInstance*>(target);
    if (inst->objectIndex == object) return;
    if (!performEvents) {
        Instance_ChangeObject(inst, object);
        return;
    }
    if (!(inst->instanceFlags & INSTANCE_CLEANED_UP)) {
        Event_Perform(inst, inst, EVENT_DESTROY, 0);
        Event_Perform(inst, inst, EVENT_CLEANUP, 0);
    }
    Instance_ChangeObject(inst, object);
    Event_Perform(inst, inst, EVENT_PRECREATE, 0);
    Event_Perform(inst, inst, EVENT_CREATE, 0);
}

namespace {
// The active instances whose mask holds the point, gathered before any of
// them is changed: the events run on the way may add or remove instances.
std::vector<CInstance*> InstancesAtPoint(float x, float y) {
    struct Query {
        float x, y;
        std::vector<CInstance*> found;
    } q{x, y, {}};
    if (!Collision_RoomIsCurrent()) return {};
    Collision_ForEachActive(
        [](CInstance* inst, void* c) {
            auto* q = static_cast<Query*>(c);
            if (Instance_CollidesWithPoint(inst, q->x, q->y, true)) q->found.push_back(inst);
            return true;
        },
        &q);
    return std::move(q.found);
}
}  // namespace

void Instance_ChangeAt(float x, float y, int32_t object, bool performEvents) {
    if (!Object_Exists(object)) {
        Error_Raise("Asking to change into non-existing object: %d", object);
        return;
    }
    for (CInstance* inst : InstancesAtPoint(x, y))
        if (!(inst->instanceFlags & INSTANCE_MARKED)) Instance_Change(inst, object, performEvents);
}

void Instance_DestroyAt(float x, float y) {
    for (CInstance* inst : InstancesAtPoint(x, y)) Instance_Destroy(inst);
}

void Instance_Destroy(QVObjectBase* target) {
    if (!Instance_Is(target)) {
        Error_Raise("not an instance");
        return;
    }
    CInstance* inst = static_cast<CInstance*>(target);
    if (inst->instanceFlags & INSTANCE_CLEANED_UP) return;
    inst->instanceFlags |= INSTANCE_CLEANED_UP;
    Event_Perform(inst, inst, EVENT_DESTROY, 0);
    Event_Perform(inst, inst, EVENT_CLEANUP, 0);
    MarkDestroyed(inst);
}

void Instance_DestroyWithoutEvent(QVObjectBase* target) {
    if (!Instance_Is(target)) {
        Error_Raise("not an instance");
        return;
    }
    CInstance* inst = static_cast<CInstance*>(target);
    if (inst->instanceFlags & INSTANCE_MARKED) return;
    Event_Perform(inst, inst, EVENT_CLEANUP, 0);
    MarkDestroyed(inst);
}

bool Instance_IsAlive(const CInstance* inst) {
    return inst && !(inst->instanceFlags & (INSTANCE_MARKED | INSTANCE_DESTROY_DEFERRED));
}

// ---------------------------------------------------------------------------
// Removal

void Instance_Release(CInstance* inst) {
    Instance_Unlink(inst);
    InstanceMap_Remove(inst);
    if (GC_IsPresent() && g_ObjectContainer && GCObjectContainer_Contains(inst)) {
        // The collector frees it once nothing refers to it any more.
        GCObjectContainer_Remove(inst);
    } else {
        GC_FreeObject(inst, false);
    }
}

void Room_RemoveInstance(CRoom* room, CInstance* inst, bool release) {
    if (inst->physicsObject && g_RoomsUpcalls.physicsDestroyBody) g_RoomsUpcalls.physicsDestroyBody(room, inst);
    Room_RemoveInstanceFromLayer(room, inst);
    InstanceMap_Remove(inst);
    if (room) Room_UnlinkFromList(room, inst);
    Instance_RemoveFromPendingLists(inst);
    if (release) Instance_Release(inst);
}

void Room_DetachInstance(CRoom* room, CInstance* inst) {
    Room_RemoveInstanceFromLayer(room, inst);
    InstanceMap_Remove(inst);
    if (room) Room_UnlinkFromList(room, inst);
    Instance_RemoveFromPendingLists(inst);
}

void Room_RemoveDestroyedInstances(CRoom* room, bool atRoomChange) {
    if (!room) return;
    int64_t threshold = Rollback_GetCurrentFrame() + (atRoomChange ? 1 : 0);
    if (g_DeferredDestroyCount > 0) {
        for (CInstance* inst = room->active.head; inst; inst = inst->nextInRoom) {
            if (!(inst->instanceFlags & INSTANCE_DESTROY_DEFERRED) || inst->destroyFrame >= threshold) continue;
            inst->instanceFlags &= ~INSTANCE_DESTROY_DEFERRED;
            if (inst->instanceFlags & INSTANCE_DEFERRED_DESTROY_EVENT) Instance_Destroy(inst);
            else Instance_DestroyWithoutEvent(inst);
            --g_DeferredDestroyCount;
        }
    }
    if (g_MarkedInstanceCount <= 0) {
        g_MarkedInstanceCount = 0;
        return;
    }
    // Removal never runs events, so the lists only shrink under the walk.
    for (RoomInstanceList* list : {&room->active, &room->deactivated}) {
        for (CInstance* inst = list->head; inst && g_MarkedInstanceCount > 0;) {
            CInstance* next = inst->nextInRoom;
            if (inst->instanceFlags & INSTANCE_MARKED) {
                Room_RemoveInstance(room, inst, true);
                --g_MarkedInstanceCount;
            }
            inst = next;
        }
    }
    g_MarkedInstanceCount = 0;
}

void Room_DestroyAllInstances(CRoom* room) {
    while (CInstance* inst = room->active.head) Room_RemoveInstance(room, inst, true);
}

void Room_DestroyDeactivatedInstances(CRoom* room) {
    while (CInstance* inst = room->deactivated.head) Room_RemoveInstance(room, inst, true);
}

// ---------------------------------------------------------------------------
// Rollback

namespace {
bool g_RollbackActive = false;
int64_t g_RollbackFrame = 0;
int64_t g_RollbackConfirmed = -1;
}  // namespace

void Run_SetRollbackActive(bool on) { g_RollbackActive = on; }
bool Run_IsRollbackActive() { return g_RollbackActive; }
void Rollback_SetCurrentFrame(int64_t frame) { g_RollbackFrame = frame; }
int64_t Rollback_GetCurrentFrame() { return g_RollbackFrame; }
void Rollback_SetConfirmedFrame(int64_t frame) { g_RollbackConfirmed = frame; }
int64_t Rollback_GetConfirmedFrame() { return g_RollbackConfirmed; }

void InstanceLifetime_ContinueIds(int32_t fileLastId) {
    int32_t last = fileLastId;
    for (int32_t r = 0; r < Room_GetCount(); ++r)
        if (const RoomData* data = RoomData_Get(r))
            for (const RoomInstanceData& i : data->instances) last = std::max(last, i.id);
    if (last > g_LastInstanceId) g_LastInstanceId = last;
}

void InstanceLifetime_Reset() {
    g_LastInstanceId = 100000;
    g_MarkedInstanceCount = 0;
    g_DeferredDestroyCount = 0;
    g_ActiveInstancesRemoved = g_DeactivatedInstancesRemoved = false;
}

// ---------------------------------------------------------------------------
// Variable targets

namespace {

bool IsOfObject(const CInstance* inst, int32_t objectIndex) {
    for (const ObjectDefinition* d = inst->object; d; d = d->parent)
        if (d->index == objectIndex) return true;
    return inst->objectIndex == objectIndex;
}

bool HookRoomInstances(std::vector<QVObjectBase*>& out) {
    if (!g_RunRoom) return false;
    for (CInstance* inst = g_RunRoom->active.head; inst; inst = inst->nextInRoom)
        if (!(inst->instanceFlags & INSTANCE_INACTIVE_MASK)) out.push_back(inst);
    return true;
}

void HookObjectInstances(int32_t objectIndex, std::vector<QVObjectBase*>& out, bool withActivation) {
    ObjectDefinition* def = Object_Get(objectIndex);
    if (!def) return;
    for (SLinkedListNode* n = def->allInstances.head; n; n = n->next)
        if (n->element && !(n->element->instanceFlags & INSTANCE_INACTIVE_MASK)) out.push_back(n->element);
    for (CInstance* inst : g_ObjectChangedList)
        if (IsOfObject(inst, objectIndex) && !(inst->instanceFlags & INSTANCE_INACTIVE_MASK)) out.push_back(inst);
    if (withActivation)
        for (CInstance* inst : g_ActivationChangedList)
            if ((inst->instanceFlags & INSTANCE_DEACTIVATED) && IsOfObject(inst, objectIndex) &&
                !(inst->instanceFlags & INSTANCE_INACTIVE_MASK))
                out.push_back(inst);
}

bool HookObjectHasInactivePending(int32_t objectIndex) {
    for (CInstance* inst : g_ActivationChangedList)
        if (IsOfObject(inst, objectIndex)) return true;
    return false;
}

QVObjectBase* HookFindById(int32_t id) { return InstanceMap_Find(id); }

bool HookIsMarked(QVObjectBase* o) {
    return Instance_Is(o) && (static_cast<CInstance*>(o)->instanceFlags & INSTANCE_DEAD_MASK);
}

const char* HookObjectName(int32_t index) { return Object_Exists(index) ? Object_GetName(index) : nullptr; }

const char* HookInstanceObjectName(QVObjectBase* o) {
    return Instance_Is(o) ? Object_GetName(static_cast<CInstance*>(o)->objectIndex) : nullptr;
}

}  // namespace

void InstanceLifetime_InstallTargetHooks() {
    g_ValuesUpcalls.roomInstances = HookRoomInstances;
    g_ValuesUpcalls.objectInstances = HookObjectInstances;
    g_ValuesUpcalls.objectHasInactivePending = HookObjectHasInactivePending;
    g_ValuesUpcalls.findById = HookFindById;
    g_ValuesUpcalls.isMarked = HookIsMarked;
    g_ValuesUpcalls.objectName = HookObjectName;
    g_ValuesUpcalls.instanceObjectName = HookInstanceObjectName;
}
