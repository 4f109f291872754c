// Instance builtins: the cores over the room's lists, then the short
// wrappers that read arguments and set results.
#include "runtime/builtins/Function_Instance.h"

#include <cmath>
#include <utility>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/Method.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Target.h"
#include "runtime/values/Variable.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/rooms/EventDispatch.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceCollision.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/rooms/ManagedGuard.h"
#include "runtime/rooms/InstanceServices.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/rooms/CollisionQuery.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/core/Console.h"

namespace {

constexpr uint32_t LIVE_MASK = INSTANCE_MARKED | INSTANCE_DEACTIVATE_REQUEST | INSTANCE_DESTROY_DEFERRED;
constexpr uint32_t GONE_MASK = INSTANCE_MARKED | INSTANCE_DESTROY_DEFERRED;  // destroyed or waiting for it

// Neither destroyed nor waiting for a deferred destruction, and deactivated:
// an instance that may be re-activated.
bool CanReactivate(const CInstance* inst) {
    return inst && !(inst->instanceFlags & GONE_MASK) && (inst->instanceFlags & INSTANCE_DEACTIVATE_REQUEST);
}

bool HasPendingReactivations(const CRoom* room) {
    for (CInstance* i = room->deactivated.head; i; i = i->nextInRoom)
        if (!(i->instanceFlags & (INSTANCE_DEACTIVATE_REQUEST | GONE_MASK))) return true;
    return false;
}

// The activation region: left, top, right, bottom; touching edges overlap.
struct ActivationRegion {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool inside = false;

    bool BoxOutside(CInstance* inst) const {
        if (inst->instanceFlags & INSTANCE_BBOX_DIRTY) Instance_ComputeBoundingBox(inst, true);
        return inst->bboxTop > bottom || top > inst->bboxBottom || inst->bboxLeft > right || left > inst->bboxRight;
    }
    bool PointOutside(const CInstance* inst) const {
        return inst->y > bottom || top > inst->y || inst->x > right || inst->x < left;
    }
};

ActivationRegion MakeRegion(float left, float top, float width, float height, bool inside) {
    ActivationRegion r;
    r.left = left;
    r.top = top;
    r.right = left + width;
    r.bottom = top + height;
    r.inside = inside;
    return r;
}

bool IsOfObject(const CInstance* inst, int32_t objectIndex) {
    if (inst->objectIndex == objectIndex) return true;
    for (const ObjectDefinition* d = inst->object; d; d = d->parent)
        if (d->index == objectIndex) return true;
    return false;
}

// Re-activates self when not me asks for it.
void KeepCaller(CInstance* self) {
    if (CanReactivate(self)) Instance_Activate(self);
}

}  // namespace

RValue InstanceRef_Make(int32_t id) { return RValue_Ref(id, INSTANCE_REF_TAG); }

bool Instance_IsLive(const CInstance* inst) { return inst && !(inst->instanceFlags & LIVE_MASK); }

void Instance_ListActive(std::vector<CInstance*>& out) {
    out.clear();
    if (!g_RunRoom) return;
    for (CInstance* i = g_RunRoom->active.head; i; i = i->nextInRoom)
        if (Instance_IsLive(i)) out.push_back(i);
    for (CInstance* i = g_RunRoom->deactivated.head; i; i = i->nextInRoom)
        if (Instance_IsLive(i)) out.push_back(i);  // re-activation requested
}

void Instance_ListDeactivated(std::vector<CInstance*>& out) {
    out.clear();
    if (!g_RunRoom) return;
    for (CInstance* i = g_RunRoom->active.head; i; i = i->nextInRoom)
        if ((i->instanceFlags & INSTANCE_DEACTIVATE_REQUEST) && !(i->instanceFlags & INSTANCE_MARKED)) out.push_back(i);
    for (CInstance* i = g_RunRoom->deactivated.head; i; i = i->nextInRoom)
        if (!(i->instanceFlags & INSTANCE_MARKED)) out.push_back(i);
}

void Instance_GatherTarget(CInstance* self, CInstance* other, int32_t target, std::vector<CInstance*>& out) {
    out.clear();
    if (target == TARGET_SELF || target == TARGET_OTHER) {
        CInstance* inst = Instance_Cast(target == TARGET_SELF ? self : other);
        if (inst) out.push_back(inst);
        return;
    }
    if (target == TARGET_NOONE || target == TARGET_GLOBAL || target < TARGET_GLOBAL) return;
    std::vector<QVObjectBase*> found;
    Target_GatherInstances(target, found);
    for (QVObjectBase* o : found)
        if (CInstance* inst = Instance_Cast(o)) out.push_back(inst);
}

CInstance* Instance_Copy(CInstance* self, bool performEvents) {
    if (!g_RunRoom || !Instance_Is(self)) return nullptr;
    CInstance* copy = new CInstance(self->x, self->y, ++g_LastInstanceId, self->objectIndex, true);
    int32_t id = copy->id;
    Instance_CopyFrom(copy, self, true);
    // The copy would otherwise carry the caller's id; it is in no tree and
    // on no layer yet, so the room places it afresh.
    copy->id = id;
    copy->instanceFlags &= ~(INSTANCE_ON_LAYER | INSTANCE_IN_TREE);
    copy->instanceFlags |= INSTANCE_BBOX_DIRTY;
    Room_AddExistingInstance(g_RunRoom, copy);
    if (performEvents) {
        Event_Perform(copy, copy, EVENT_PRECREATE, 0);
        Event_Perform(copy, copy, EVENT_CREATE, 0);
        copy->instanceFlags |= INSTANCE_CREATED;
    }
    return copy;
}

CInstance* Instance_FindNth(CInstance* self, CInstance* other, int32_t target, int32_t n) {
    if (n < 0) return nullptr;
    std::vector<CInstance*> list;
    Instance_GatherTarget(self, other, target, list);
    for (CInstance* inst : list) {
        if (!Instance_IsLive(inst)) continue;
        if (n-- == 0) return inst;
    }
    return nullptr;
}

bool Instance_TargetExists(CInstance* self, CInstance* other, int32_t target) {
    return Instance_FindNth(self, other, target, 0) != nullptr;
}

void Instance_DestroyTargets(CInstance* self, CInstance* other, int32_t target, bool performDestroy) {
    std::vector<CInstance*> list;
    Instance_GatherTarget(self, other, target, list);
    for (CInstance* inst : list) {
        if (Run_ManagedChangeRefused(inst))
            Error_Raise("Unable to destroy managed object during draw or destroy event and before the rollback start "
                        "event.");
        if (inst->instanceFlags & (INSTANCE_MARKED | INSTANCE_DEACTIVATE_REQUEST)) continue;
        // While rollback runs, a managed instance only waits for its
        // destruction: a rollback to an earlier frame may still need it.
        if ((inst->instanceFlags & INSTANCE_MANAGED) && Run_IsRollbackActive()) {
            if (!(inst->instanceFlags & INSTANCE_DESTROY_DEFERRED)) {
                inst->instanceFlags |= INSTANCE_DESTROY_DEFERRED;
                ++g_DeferredDestroyCount;
                inst->destroyFrame = (int32_t)Rollback_GetCurrentFrame();
                if (performDestroy) inst->instanceFlags |= INSTANCE_DEFERRED_DESTROY_EVENT;
                else inst->instanceFlags &= ~INSTANCE_DEFERRED_DESTROY_EVENT;
            }
            continue;
        }
        if (performDestroy) Instance_Destroy(inst);
        else Instance_DestroyWithoutEvent(inst);
    }
}

CInstance* Instance_CreateOnLayer(int32_t object, float x, float y, CLayer* layer, QVObjectBase* variables) {
    if (!g_RunRoom || !layer) return nullptr;
    if (!Object_Exists(object)) {
        Error_Raise("Creating instance for non-existing object: %d", object);
        return nullptr;
    }
    CInstance* inst = Room_AddInstanceOnLayer(g_RunRoom, x, y, layer, object);
    if (!inst) return nullptr;
    Event_Perform(inst, inst, EVENT_PRECREATE, 0);
    Instance_ApplyCreateStruct(inst, variables);
    Event_Perform(inst, inst, EVENT_CREATE, 0);
    inst->instanceFlags |= INSTANCE_CREATED;
    return inst;
}

void Instance_DeactivateAll(CInstance* self, bool notMe) {
    std::vector<CInstance*> list;
    Instance_ListActive(list);
    for (CInstance* inst : list) Instance_Deactivate(inst);
    if (notMe && Instance_Is(self)) KeepCaller(self);
}

void Instance_DeactivateTarget(CInstance* self, CInstance* other, int32_t target) {
    std::vector<CInstance*> list;
    Instance_GatherTarget(self, other, target, list);
    for (CInstance* inst : list)
        if (Instance_IsLive(inst)) Instance_Deactivate(inst);
}

void Instance_DeactivateRegion(CInstance* self, float left, float top, float width, float height, bool inside,
                               bool notMe) {
    if (!g_RunRoom) return;
    ActivationRegion region = MakeRegion(left, top, width, height, inside);
    for (CInstance* inst = g_RunRoom->active.head; inst;) {
        CInstance* next = inst->nextInRoom;
        if (Instance_IsLive(inst) && region.BoxOutside(inst) != region.inside) Instance_Deactivate(inst);
        inst = next;
    }
    if (HasPendingReactivations(g_RunRoom)) {
        for (CInstance* inst = g_RunRoom->deactivated.head; inst;) {
            CInstance* next = inst->nextInRoom;
            if (Instance_IsLive(inst) && region.BoxOutside(inst) != region.inside) Instance_Deactivate(inst);
            inst = next;
        }
    }
    if (notMe && Instance_Is(self)) KeepCaller(self);
}

void Instance_ActivateAll() {
    std::vector<CInstance*> list;
    Instance_ListDeactivated(list);
    for (CInstance* inst : list)
        if (CanReactivate(inst)) Instance_Activate(inst);
}

void Instance_ActivateTarget(CInstance* self, CInstance* other, int32_t target) {
    if (target == TARGET_SELF || target == TARGET_OTHER) {
        CInstance* inst = Instance_Cast(target == TARGET_SELF ? self : other);
        if (CanReactivate(inst)) Instance_Activate(inst);
        return;
    }
    if (target >= OBJECT_INDEX_LIMIT) {
        CInstance* inst = Instance_Cast(Instance_FindById(target));
        if (CanReactivate(inst)) Instance_Activate(inst);
        return;
    }
    if (target != TARGET_ALL && target < 0) return;
    std::vector<CInstance*> list;
    Instance_ListDeactivated(list);
    for (CInstance* inst : list)
        if (CanReactivate(inst) && (target == TARGET_ALL || IsOfObject(inst, target))) Instance_Activate(inst);
}

void Instance_ActivateRegion(float left, float top, float width, float height, bool inside) {
    ActivationRegion region = MakeRegion(left, top, width, height, inside);
    std::vector<CInstance*> list;
    Instance_ListDeactivated(list);
    for (CInstance* inst : list) {
        if (!CanReactivate(inst)) continue;
        bool shaped = Sprite_Exists(inst->spriteIndex) || Sprite_Exists(inst->maskIndex);
        bool outside = shaped ? region.BoxOutside(inst) : region.PointOutside(inst);
        if (outside != region.inside) Instance_Activate(inst);
    }
}

double Instance_IdGet(int32_t n) {
    if (!g_RunRoom || n < 0) return TARGET_NOONE;
    CInstance* inst = Room_ActiveAt(g_RunRoom, n);
    return inst ? (double)inst->id : (double)TARGET_NOONE;
}

// ---------------------------------------------------------------------------
// Typed direct entries

void Direct_instance_destroy(CInstance* self, CInstance* other, int argc, const RValue* args) {
    int32_t target = argc > 0 ? RValue_ToInt32(&args[0]) : TARGET_SELF;
    bool performDestroy = argc > 1 ? RValue_ToBool(&args[1]) : true;
    Instance_DestroyTargets(self, other, target, performDestroy);
}

bool Direct_instance_exists(CInstance* self, CInstance* other, int32_t target) {
    return Instance_TargetExists(self, other, target);
}

bool Direct_instance_exists_target(CInstance* self, CInstance* other, int32_t target) {
    if (target == TARGET_OTHER) return Instance_IsLive(Instance_Cast(other));
    if (target == TARGET_SELF) return Instance_IsLive(Instance_Cast(self));
    return Instance_Number(target) != 0;
}

// ---------------------------------------------------------------------------
// Builtins

namespace {

// A target argument: an instance reference or instance value gives its id,
// anything else is read as an integer.
int32_t TargetArg(const RValue* args, int n) {
    const RValue& v = args[n];
    if (RValue_Kind(v) == VALUE_REF) return v.v32;
    if (RValue_Kind(v) == VALUE_OBJECT && Instance_Is(v.obj)) return static_cast<CInstance*>(v.obj)->id;
    return Arg_GetInt32(args, n);
}

void SetInstance(RValue* result, CInstance* inst) {
    *result = inst ? InstanceRef_Make(inst->id) : RValue_Real(TARGET_NOONE);
}

// A fifth argument must be a struct; another kind is an error and the
// instance is made without one.
QVObjectBase* CreationStruct(const RValue* args, int argc) {
    if (argc < 5) return nullptr;
    const RValue& v = args[4];
    if (RValue_Kind(v) == VALUE_OBJECT && v.obj && v.obj->objectKind == OBJECT_KIND_STRUCT) return v.obj;
    Error_Raise("argument 5 needs to be a struct");
    return nullptr;
}

static BUILTIN(F_instance_create_depth) {
    QVObjectBase* vars = CreationStruct(args, argc);
    float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    int32_t depth = Arg_GetInt32(args, 2), object = Arg_GetInt32(args, 3);
    CInstance* inst = Instance_CreateDepth(object, x, y, (float)depth, vars);
    *result = InstanceRef_Make(inst ? inst->id : -1);
}

// The layer argument: a name, or an integer layer id. A missing layer is
// reported and yields a reference holding noone.
static BUILTIN(F_instance_create_layer) {
    QVObjectBase* vars = CreationStruct(args, argc);
    float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    int32_t object = Arg_GetInt32(args, 3);
    *result = InstanceRef_Make(TARGET_NOONE);
    CLayer* layer = nullptr;
    if (RValue_Kind(args[2]) == VALUE_STRING) {
        const char* name = RValue_Text(&args[2]);
        if (!g_RunRoom) return;
        layer = Layer_FindByName(g_RunRoom, name ? name : "");
        if (!layer) {
            Error_Raise("instance_create_layer :: specified layer \"%s\" does not exist", name ? name : "");
            return;
        }
    } else {
        int32_t id = Arg_GetInt32(args, 2);
        if (!g_RunRoom) return;
        layer = Layer_FindById(g_RunRoom, id);
        if (!layer) {
            RunnerConsole.Output("Specified layer does not exist\n");
            return;
        }
    }
    if (CInstance* inst = Instance_CreateOnLayer(object, x, y, layer, vars)) *result = InstanceRef_Make(inst->id);
}

static BUILTIN(F_instance_copy) {
    bool events = Arg_GetBool(args, 0);
    if (!g_RunRoom) {
        *result = RValue_Real(-1);
        return;
    }
    CInstance* inst = Instance_SelfOrError(self);
    CInstance* copy = inst ? Instance_Copy(inst, events) : nullptr;
    *result = copy ? InstanceRef_Make(copy->id) : RValue_Real(-1);
}

static BUILTIN(F_instance_change) {
    int32_t object = Arg_GetInt32(args, 0);
    bool events = Arg_GetBool(args, 1);
    Instance_Change(self, object, events);
}

static BUILTIN(F_instance_destroy) {
    int32_t target = argc > 0 ? TargetArg(args, 0) : TARGET_SELF;
    bool performDestroy = argc > 1 ? Arg_GetBool(args, 1) : true;
    Instance_DestroyTargets(self, other, target, performDestroy);
}

static BUILTIN(F_instance_exists) {
    if (RValue_Kind(args[0]) == VALUE_UNDEFINED) {
        *result = RValue_Real(0);
        return;
    }
    *result = RValue_Real(Instance_TargetExists(self, other, TargetArg(args, 0)) ? 1 : 0);
}

static BUILTIN(F_instance_find) {
    int32_t target = TargetArg(args, 0);
    int32_t n = Arg_GetInt32(args, 1);
    SetInstance(result, Instance_FindNth(self, other, target, n));
}

static BUILTIN(F_instance_id_get) { *result = RValue_Real(Instance_IdGet(Arg_GetInt32(args, 0))); }

static BUILTIN(F_instance_deactivate_all) { Instance_DeactivateAll(self, Arg_GetBool(args, 0)); }
static BUILTIN(F_instance_deactivate_object) { Instance_DeactivateTarget(self, other, TargetArg(args, 0)); }
static BUILTIN(F_instance_deactivate_region) {
    Instance_DeactivateRegion(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                              Arg_GetFloat(args, 3), Arg_GetBool(args, 4), Arg_GetBool(args, 5));
}
static BUILTIN(F_instance_activate_all) { Instance_ActivateAll(); }
static BUILTIN(F_instance_activate_object) { Instance_ActivateTarget(self, other, TargetArg(args, 0)); }
static BUILTIN(F_instance_activate_region) {
    Instance_ActivateRegion(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                            Arg_GetFloat(args, 3), Arg_GetBool(args, 4));
}

const BuiltinEntry INSTANCE_ENTRIES[] = {
    {"instance_create_layer", F_instance_create_layer, 4},
    {"instance_copy", F_instance_copy, 1},
    {"instance_change", F_instance_change, 2},
    {"instance_find", F_instance_find, 2},
    {"instance_id_get", F_instance_id_get, 1},
    {"instance_deactivate_all", F_instance_deactivate_all, 1},
    {"instance_deactivate_object", F_instance_deactivate_object, 1},
    {"instance_deactivate_region", F_instance_deactivate_region, 6},
    {"instance_activate_all", F_instance_activate_all, 0},
    {"instance_activate_object", F_instance_activate_object, 1},
    {"instance_activate_region", F_instance_activate_region, 5},
};

const BuiltinEntry MOVED_ENTRIES[] = {
    {"instance_create_depth", F_instance_create_depth, 4},
    {"instance_destroy", F_instance_destroy, -1, 2},
    {"instance_exists", F_instance_exists, 1},
};

}  // namespace

void FunctionInstance_RegisterBuiltins() {
    Function_AddTable(INSTANCE_ENTRIES);
    FunctionMotion_RegisterBuiltins();
}

void FunctionInstance_RegisterMovedBuiltins() { Function_AddTable(MOVED_ENTRIES); }
