#include "runtime/rooms/Instance.h"
#include "runtime/rooms/RoomsUpcalls.h"

#include <algorithm>
#include <unordered_map>

#include "runtime/values/Error.h"
#include "runtime/values/GC.h"
#include "runtime/values/GCDispose.h"
#include "runtime/values/ObjectProtocol.h"
#include "runtime/values/Struct.h"
#include "runtime/values/WeakRef.h"
#include "runtime/graphics/Camera.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/InstanceServices.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/sprites/Sprite_Class.h"

std::vector<CInstance*> g_ObjectChangedList;
std::vector<CInstance*> g_DepthChangedList;
std::vector<CInstance*> g_ActivationChangedList;
bool g_InstanceListsChanged = false;
bool g_ActivationStateChanged = false;
int64_t g_EventStamp = 0;
int32_t g_GameMajorVersion = 2;

namespace {

QVObjectBase* g_InstancePrototype = nullptr;
std::unordered_map<int32_t, CInstance*> g_InstanceMap;

void UnlinkNode(InstanceListNode& n) {
    n.next->previous = n.previous;
    n.previous->next = n.next;
    n.next = n.previous = &n;
    n.list = nullptr;
}

void InitNode(InstanceListNode& n) {
    n.next = n.previous = &n;
    n.list = nullptr;
}

// The with-iteration list: a circular list through withNode with a sentinel.
InstanceListNode& WithHead() {
    static InstanceListNode head = {&head, &head, &head};
    return head;
}

void ApplyObjectSettings(CInstance* inst, const ObjectDefinition* def) {
    if (def->flags & OBJECT_SOLID) {
        inst->instanceFlags |= INSTANCE_SOLID | INSTANCE_BBOX_DIRTY;
        Instance_MarkCollisionDirty(inst);
    } else {
        inst->instanceFlags &= ~INSTANCE_SOLID;
        if (!g_KeepAllInCollisionTree && !(def->flags & (OBJECT_COLLISION_EVENTS | OBJECT_TREE_INSERTED)))
            Instance_RemoveFromCollisionTree(inst);
    }
    if (def->flags & OBJECT_VISIBLE) inst->instanceFlags |= INSTANCE_VISIBLE;
    else inst->instanceFlags &= ~INSTANCE_VISIBLE;
    if (def->flags & OBJECT_PERSISTENT) inst->instanceFlags |= INSTANCE_PERSISTENT;
    else inst->instanceFlags &= ~INSTANCE_PERSISTENT;
}

}  // namespace

// ---------------------------------------------------------------------------
// Instance-id map and pending lists

void InstanceMap_Add(CInstance* inst) { g_InstanceMap[inst->id] = inst; }
void InstanceMap_Remove(CInstance* inst) {
    auto it = g_InstanceMap.find(inst->id);
    if (it != g_InstanceMap.end() && it->second == inst) g_InstanceMap.erase(it);
}
CInstance* InstanceMap_Find(int32_t id) {
    auto it = g_InstanceMap.find(id);
    return it == g_InstanceMap.end() ? nullptr : it->second;
}
int32_t InstanceMap_Count() { return (int32_t)g_InstanceMap.size(); }
void InstanceMap_ForEach(void (*fn)(CInstance*, void*), void* context) {
    std::vector<CInstance*> all;
    for (auto& [id, inst] : g_InstanceMap) all.push_back(inst);
    for (CInstance* inst : all) fn(inst, context);
}
void InstanceMap_Clear() { g_InstanceMap.clear(); }

namespace {

// The instance a camera follows: the first live instance of an object, or
// the live instance with that id; null when there is none.
CInstance* FollowedInstance(int32_t target) {
    if (target < 0) return nullptr;
    if (target < 100000) {
        ObjectDefinition* def = Object_Get(target);
        if (!def) return nullptr;
        for (SLinkedListNode* n = def->allInstances.head; n; n = n->next)
            if (n->element && !(n->element->instanceFlags & INSTANCE_INACTIVE_MASK)) return n->element;
        return nullptr;
    }
    CInstance* inst = InstanceMap_Find(target);
    return (inst && !(inst->instanceFlags & INSTANCE_INACTIVE_MASK)) ? inst : nullptr;
}

}  // namespace

void PendingList_AddOnce(std::vector<CInstance*>& list, CInstance* inst) {
    if (std::find(list.begin(), list.end(), inst) == list.end()) list.push_back(inst);
}

void Instance_RemoveFromPendingLists(CInstance* inst) {
    for (auto* list : {&g_ActivationChangedList, &g_DepthChangedList, &g_ObjectChangedList})
        list->erase(std::remove(list->begin(), list->end(), inst), list->end());
}

// ---------------------------------------------------------------------------
// CInstance

QVObjectBase* Instance_GetSharedPrototype() {
    if (!g_InstancePrototype) {
        QVObjectBase* p = Struct_New();
        p->prototype = nullptr;
        p->flags = OBJECT_FLAG_EXTENSIBLE;
        ObjectBase_SetMemberObject(p, "toString", NativeFunction_Create(NativeStruct_ToText, 0, false), 6);
        GCObjectContainer_Add(p);
        p->className = "[[Instance]]";
        g_InstancePrototype = p;
    }
    return g_InstancePrototype;
}

void Instance_ResetSharedPrototype() { g_InstancePrototype = nullptr; }

CInstance::CInstance(float px, float py, int32_t instanceId, int32_t objIndex, bool addToLists)
    : QVObjectBase(0, VALUE_UNSET) {
    creationStep = g_EventStamp;
    std::fill(alarms, alarms + 12, -1);
    InitNode(candidateNode);
    InitNode(refreshNode);
    InitNode(withNode);
    Instance_SetObject(this, objIndex, addToLists);
    x = xstart = xprevious = px;
    y = ystart = yprevious = py;
    id = instanceId;
    image_index = 0;
    image_speed = 1;
    image_xscale = image_yscale = 1;
    image_angle = 0;
    image_alpha = 1;
    image_blend = 0xFFFFFF;
    direction = speed = friction = gravity = hspeed = vspeed = 0;
    gravity_direction = 270;
    Instance_UpdateSimpleDrawFlag(this);
    GC_RegisterNew(this);
    objectKind = OBJECT_KIND_INSTANCE;
    prototype = Instance_GetSharedPrototype();
}

CInstance::~CInstance() {
    if (skeleton && g_RoomsUpcalls.skeletonFree) g_RoomsUpcalls.skeletonFree(this);
    skeleton = nullptr;
    delete pathState;
    pathState = nullptr;
    if (detached) return;
    Instance_RemoveFromPendingLists(this);
    Instance_RemoveFromCollisionTree(this);
    // Only a definition the object table still holds: at shut-down the table
    // is freed before the instances that outlive it.
    if (object && Object_Get(objectIndex) == object) Object_RemoveInstance(object, this);
    object = nullptr;
    if (withNode.list) UnlinkNode(withNode);
    sequenceInstance = nullptr;
    InstanceMap_Remove(this);
}

bool CInstance::MarkChildren(uint32_t* bitmap, int bits) {
    bool any = QVObjectBase::MarkChildren(bitmap, bits);
    if (sequenceInstance) any |= sequenceInstance->MarkSelf(bitmap, bits);
    return any;
}

void CInstance::Free(bool flag) {
    Detach();
    ObjectBase_FreeMembers(this, flag, nullptr);
    delete this;
}

void CInstance::FreeDeferred(bool flag, void* decrefList) {
    QVObjectBase::FreeDeferred(flag, decrefList);
    delete this;
}

void CInstance::Detach() {
    Instance_RemoveFromPendingLists(this);
    Instance_RemoveFromCollisionTree(this);
    // Only a definition the object table still holds: at shut-down the table
    // is freed before the instances that outlive it.
    if (object && Object_Get(objectIndex) == object) Object_RemoveInstance(object, this);
    object = nullptr;
    if (withNode.list) UnlinkNode(withNode);
    InstanceMap_Remove(this);
    sequenceInstance = nullptr;
    detached = true;
    QVObjectBase::Detach();
}

// ---------------------------------------------------------------------------
// Object binding

void Instance_SetObject(CInstance* inst, int32_t index, bool addToLists) {
    inst->objectIndex = index;
    if (inst->object) {
        Object_RemoveInstance(inst->object, inst);
        inst->object = nullptr;
    }
    if (index == -1) inst->objectIndex = 0;
    ObjectDefinition* def = index >= 0 ? Object_Get(index) : nullptr;
    if (!def) return;
    inst->object = def;
    if (addToLists) Object_AddInstance(def, inst);
    inst->maskIndex = def->maskIndex;
    inst->depth = (float)def->depth;
    ApplyObjectSettings(inst, def);
    Instance_SetSpriteIndex(inst, def->spriteIndex);
    if (def->flags & OBJECT_MANAGED) inst->instanceFlags |= INSTANCE_MANAGED;
    inst->instanceFlags |= INSTANCE_BBOX_DIRTY;
    Instance_MarkCollisionDirty(inst);
}

void Instance_ChangeObject(CInstance* inst, int32_t index) {
    PendingList_AddOnce(g_ObjectChangedList, inst);
    inst->instanceFlags |= INSTANCE_OBJECT_CHANGE;
    if (!inst->previousObject) inst->previousObject = inst->object;
    inst->objectIndex = index;
    ObjectDefinition* def = Object_Get(index);
    if (!def) {
        inst->object = nullptr;
        return;
    }
    inst->object = def;
    inst->maskIndex = def->maskIndex;
    if (g_GameMajorVersion < 2) inst->depth = (float)def->depth;
    ApplyObjectSettings(inst, def);
    Instance_SetSpriteIndex(inst, def->spriteIndex);
    if (g_GameMajorVersion < 2) PendingList_AddOnce(g_DepthChangedList, inst);
    if (inst->physicsObject && g_RoomsUpcalls.physicsDestroyBody) g_RoomsUpcalls.physicsDestroyBody(nullptr, inst);
    inst->physicsObject = nullptr;
    inst->instanceFlags |= INSTANCE_BBOX_DIRTY;
    Instance_MarkCollisionDirty(inst);
}

// The room's depth ordering is applied by the frame loop after this.
void (*g_InstanceReinsertByDepth)(CInstance* inst) = nullptr;

void Instance_ApplyObjectChange(CInstance* inst) {
    if (inst->previousObject) Object_RemoveInstance(inst->previousObject, inst);
    inst->previousObject = nullptr;
    if (inst->object) Object_AddInstance(inst->object, inst);
    inst->instanceFlags &= ~INSTANCE_OBJECT_CHANGE;
    if (!(inst->instanceFlags & INSTANCE_DEACTIVATE_REQUEST) && g_InstanceReinsertByDepth)
        g_InstanceReinsertByDepth(inst);
}

void Instance_CopyFrom(CInstance* inst, CInstance* src, bool addToLists) {
    if (inst->object) {
        Object_RemoveInstance(inst->object, inst);
        inst->object = nullptr;
    }
    inst->skeletonFrameCount = -1;
    inst->id = src->id;
    inst->spriteIndex = src->spriteIndex;
    inst->sequenceHead = src->sequenceHead;
    inst->sequenceHeadPrevious = src->sequenceHeadPrevious;
    inst->sequenceRate = src->sequenceRate;
    inst->image_index = src->image_index;
    inst->image_speed = src->image_speed;
    inst->image_xscale = src->image_xscale;
    inst->image_yscale = src->image_yscale;
    inst->image_angle = src->image_angle;
    inst->image_alpha = src->image_alpha;
    inst->image_blend = src->image_blend;
    inst->maskIndex = src->maskIndex;
    inst->depth = src->depth;
    inst->x = src->x;
    inst->y = src->y;
    inst->xstart = src->xstart;
    inst->ystart = src->ystart;
    inst->xprevious = src->xprevious;
    inst->yprevious = src->yprevious;
    inst->direction = src->direction;
    inst->speed = src->speed;
    inst->friction = src->friction;
    inst->gravity_direction = src->gravity_direction;
    inst->gravity = src->gravity;
    inst->hspeed = src->hspeed;
    inst->vspeed = src->vspeed;
    if (src->instanceFlags & INSTANCE_BBOX_DIRTY) {
        inst->instanceFlags |= INSTANCE_BBOX_DIRTY;
        Instance_MarkCollisionDirty(inst);
    } else {
        inst->instanceFlags &= ~INSTANCE_BBOX_DIRTY;
    }
    inst->bboxLeft = src->bboxLeft;
    inst->bboxTop = src->bboxTop;
    inst->bboxRight = src->bboxRight;
    inst->bboxBottom = src->bboxBottom;
    inst->objectIndex = src->objectIndex;
    inst->object = src->object;
    if (inst->object && addToLists) Object_AddInstance(inst->object, inst);
    std::copy(src->alarms, src->alarms + 12, inst->alarms);
    if (src->members) {
        if (inst->members) ObjectBase_FreeMembers(inst, false, nullptr);
        MemberMap* members = ObjectBase_Members(inst);
        OwnerScope owner(inst);
        src->members->ForEach([&](int32_t id, RValue* cell) {
            RValue* copy = members->Add(id);
            GC_NoteMember(inst, id);
            copy->kind = cell->kind;
            copy->flags = cell->flags;
            if (RValue_IsReleasable(cell->kind)) RValue_CopyPayload(copy, cell);
            else copy->v64 = cell->v64;
        });
    }
    inst->instanceFlags = src->instanceFlags;
    if (src->pathState) {
        const PathState& p = *src->pathState;
        Instance_SetPathIndex(inst, p.pathIndex);
        Instance_SetPathPosition(inst, p.pathPosition);
        Instance_SetPathSpeed(inst, p.pathSpeed);
        Instance_SetPathScale(inst, p.pathScale);
        Instance_SetPathOrientation(inst, p.pathOrientation);
        Instance_SetPathEndAction(inst, p.pathEndAction);
        Instance_SetPathPositionPrevious(inst, p.pathPositionPrevious);
        Instance_SetTimelineIndex(inst, p.timelineIndex);
        Instance_SetTimelineStepPosition(inst, p.timelineStepPosition);
        Instance_SetTimelinePosition(inst, p.timelinePosition);
        Instance_SetTimelineSpeed(inst, p.timelineSpeed);
    }
    inst->creationCode = src->creationCode;
    inst->preCreateCode = src->preCreateCode;
    inst->layer = src->layer;
}

// ---------------------------------------------------------------------------
// Activation

void Instance_Activate(CInstance* inst) {
    uint32_t before = inst->instanceFlags;
    if (inst->instanceFlags & INSTANCE_DEACTIVATED) PendingList_AddOnce(g_ActivationChangedList, inst);
    if (inst->instanceFlags & INSTANCE_DEACTIVATE_REQUEST) Instance_MarkCollisionDirty(inst);
    inst->instanceFlags &= ~INSTANCE_DEACTIVATE_REQUEST;
    if (inst->instanceFlags != before) g_InstanceListsChanged = g_ActivationStateChanged = true;
}

void Instance_Deactivate(CInstance* inst) {
    uint32_t before = inst->instanceFlags;
    if (!(inst->instanceFlags & INSTANCE_DEACTIVATED)) PendingList_AddOnce(g_ActivationChangedList, inst);
    inst->instanceFlags |= INSTANCE_DEACTIVATE_REQUEST;
    if (inst->instanceFlags != before) g_InstanceListsChanged = g_ActivationStateChanged = true;
}

void Instance_SetDeactivated(CInstance* inst, bool deactivated) {
    uint32_t before = inst->instanceFlags;
    if (!deactivated && (inst->instanceFlags & INSTANCE_DEACTIVATE_REQUEST)) Instance_MarkCollisionDirty(inst);
    if (deactivated) inst->instanceFlags |= INSTANCE_DEACTIVATE_REQUEST;
    else inst->instanceFlags &= ~INSTANCE_DEACTIVATE_REQUEST;
    if (inst->instanceFlags != before) g_InstanceListsChanged = g_ActivationStateChanged = true;
}

void Instance_Unlink(CInstance* inst) {
    Instance_RemoveFromPendingLists(inst);
    Instance_RemoveFromCollisionTree(inst);
    if (inst->object) {
        Object_RemoveInstance(inst->object, inst);
        inst->object = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Small operations

CInstance* Instance_SelfOrError(QVObjectBase* self) {
    CInstance* inst = Instance_Cast(self);
    if (!inst) Error_Raise("current self is not an instance");
    return inst;
}

int32_t Instance_GetAlarm(const CInstance* inst, int32_t n) { return (n >= 0 && n <= 11) ? inst->alarms[n] : -1; }

void Instance_SetAlarm(CInstance* inst, int32_t n, int32_t value) {
    if (n >= 0 && n <= 11) inst->alarms[n] = value;
}

float g_DefaultDepth = 0;

float Instance_GetDepth(const QVObjectBase* obj) {
    return Instance_Is(obj) ? static_cast<const CInstance*>(obj)->depth : g_DefaultDepth;
}

float Instance_GetImageIndex(CInstance* inst) {
    if (!Instance_Is(inst)) return 0;
    if (inst->skeleton && Sprite_Exists(inst->spriteIndex)) {
        float count = (float)Instance_GetImageNumber(inst);
        if (count > 0 && inst->skeletonFrameCount > 0 && inst->skeletonFrameCount != count)
            inst->image_index *= count / inst->skeletonFrameCount;
        inst->skeletonFrameCount = count;
    }
    return inst->image_index;
}

int32_t Instance_GetImageNumber(const CInstance* inst) {
    if (!Sprite_Exists(inst->spriteIndex)) return 0;
    if (inst->skeleton && Sprite_GetKind(inst->spriteIndex) == SPRITE_SKELETON && g_RoomsUpcalls.skeletonFrameCount)
        return g_RoomsUpcalls.skeletonFrameCount(inst, inst->spriteIndex);
    return Sprite_GetFrameCount(inst->spriteIndex);
}

void WithList_Append(CInstance* inst) { WithList_AppendOnce(inst); }

bool WithList_AppendOnce(CInstance* inst) {
    bool was = inst->withNode.list != nullptr;
    if (was) UnlinkNode(inst->withNode);
    InstanceListNode& head = WithHead();
    inst->withNode.previous = head.previous;
    inst->withNode.next = &head;
    head.previous->next = &inst->withNode;
    head.previous = &inst->withNode;
    inst->withNode.list = &head;
    return was;
}

bool Instance_FollowedPosition(int32_t target, float* x, float* y) {
    CInstance* inst = FollowedInstance(target);
    if (!inst) return false;
    *x = inst->x;
    *y = inst->y;
    return true;
}
