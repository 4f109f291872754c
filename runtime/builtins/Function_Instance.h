// Instance builtins: creating, copying, changing, destroying, finding,
// counting, activating and deactivating instances, and the motion builtins
// that change how the calling instance moves.
//
// Targets. A builtin that takes an object argument takes a target: -1 the
// calling instance, -2 the other instance of the event, -3 every instance of
// the current room, -4 (noone) nothing, 0..99999 an object index (the
// object's instances and its descendants'), 100000 and up an instance id.
// An instance reference value counts as its id.
//
// Live instances. An instance takes part here only while it is live: not
// marked for removal, not deactivated (or asked to be), not waiting for a
// deferred destruction. Deactivation and re-activation are requests: the
// instance is flagged at once and moved between the room's lists by the
// frame loop between stages.
//
// Results. An instance comes back as a reference value holding its id; none
// is the real -4 unless a builtin says otherwise. Counts and truth values are
// reals.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/values/RValue.h"

class CInstance;
struct CLayer;
class QVObjectBase;

// ---- Instance references -------------------------------------------------------
constexpr uint64_t INSTANCE_REF_TAG = 0x7FF8000000000000ull;
RValue InstanceRef_Make(int32_t id);

// ---- Module logic ----------------------------------------------------------------
// Not marked, not deactivated, not waiting for a deferred destruction.
bool Instance_IsLive(const CInstance* inst);

// The room's live instances in active-list order, then those whose
// re-activation is pending. Empty without a room.
void Instance_ListActive(std::vector<CInstance*>& out);
// The deactivated, not destroyed instances: the active list's members that
// asked to be deactivated, then the deactivated list's members.
void Instance_ListDeactivated(std::vector<CInstance*>& out);

// The instances a target names, live or not (object targets skip what the
// object lists skip); self and other when they are instances.
void Instance_GatherTarget(CInstance* self, CInstance* other, int32_t target, std::vector<CInstance*>& out);

// instance_copy: null without a current room.
CInstance* Instance_Copy(CInstance* self, bool performEvents);
// The n-th live instance of the target (from 0), or null.
CInstance* Instance_FindNth(CInstance* self, CInstance* other, int32_t target, int32_t n);
// Whether the target meets at least one live instance.
bool Instance_TargetExists(CInstance* self, CInstance* other, int32_t target);
// instance_destroy's core: Destroy (when performDestroy) and Clean Up once
// for every live instance of the target; destroyed and deactivated ones are
// skipped.
void Instance_DestroyTargets(CInstance* self, CInstance* other, int32_t target, bool performDestroy);
// instance_create_layer's core: Instance_CreateDepth's steps, on a layer of the
// current room.
CInstance* Instance_CreateOnLayer(int32_t object, float x, float y, CLayer* layer, QVObjectBase* variables);

void Instance_DeactivateAll(CInstance* self, bool notMe);
void Instance_DeactivateTarget(CInstance* self, CInstance* other, int32_t target);
void Instance_DeactivateRegion(CInstance* self, float left, float top, float width, float height, bool inside,
                               bool notMe);
void Instance_ActivateAll();
void Instance_ActivateTarget(CInstance* self, CInstance* other, int32_t target);
void Instance_ActivateRegion(float left, float top, float width, float height, bool inside);
// The id of the n-th instance of the room's active list (live or not), -4
// when there is none.
double Instance_IdGet(int32_t n);

// ---- Typed direct entries ------------------------------------------------------------
void Direct_instance_destroy(CInstance* self, CInstance* other, int argc, const RValue* args);
bool Direct_instance_exists(CInstance* self, CInstance* other, int32_t target);
bool Direct_instance_exists_target(CInstance* self, CInstance* other, int32_t target);

// ---- Registration ----------------------------------------------------------------------
// instance_create_layer, instance_copy, instance_change, instance_find, instance_id_get, the
// activation family, and the motion builtins (motion_set, motion_add,
// move_wrap, move_random, path_start, path_end).
void FunctionInstance_RegisterBuiltins();
// instance_create_depth, instance_destroy and instance_exists. They are still
// registered by the run commands; call this in their place once those lines
// are gone, so no name is registered twice.
void FunctionInstance_RegisterMovedBuiltins();

// The motion builtins alone (Function_Motion.cpp).
void FunctionMotion_RegisterBuiltins();
