// Instance lifetime: placing instances in the current room, the events they
// get and in which order, changing object, destroying, and the deferred
// removal of destroyed instances.
//
// An instance is placed (room list by depth, instance id map, collision
// handling) without events; the script-facing creation then performs
// PreCreate, applies the creation struct and performs Create, and sets
// INSTANCE_CREATED. Destroying performs Destroy and Clean Up once
// (INSTANCE_CLEANED_UP) and marks the instance (INSTANCE_MARKED): it stays in
// every list, skipped by every stage, until the sweep
// (Room_RemoveDestroyedInstances) of the draw stage or of a room change takes
// it out. A swept instance leaves the keep-alive container so the collector
// frees it; with the collector absent it is freed at once.
//
// Ids: a new instance takes the runner's last instance id + 1, which becomes
// the last id; instances from room records keep the record's id.
#pragma once

#include <cstdint>

class CInstance;
class CRoom;
class QVObjectBase;

extern int32_t g_LastInstanceId;
// At game start: new instance ids continue after the file's last id and
// after every id the rooms' data place, whichever is larger, so a file whose
// last id falls short never gives a new instance the id of a placed one.
void InstanceLifetime_ContinueIds(int32_t fileLastId);
extern int32_t g_MarkedInstanceCount;      // marked since the last sweep
extern int32_t g_DeferredDestroyCount;     // deferred destructions outstanding
extern bool g_ActiveInstancesRemoved;
extern bool g_DeactivatedInstancesRemoved;

// ---- Placing (no events) -------------------------------------------------
CInstance* Room_AddInstanceDepth(CRoom* room, float x, float y, float depth, int32_t object);
CInstance* Room_CreateInstance(CRoom* room, float x, float y, int32_t object);  // the object's depth
// Places an instance made elsewhere (a copy): container, list, id map, collisions.
void Room_AddExistingInstance(CRoom* room, CInstance* inst);

// ---- Script-facing operations -----------------------------------------------
// instance_create_depth: null without a room or for an unknown object
// ("Creating instance for non-existing object: N" raised).
CInstance* Instance_CreateDepth(int32_t object, float x, float y, float depth, QVObjectBase* variables);
void Instance_ApplyCreateStruct(CInstance* inst, QVObjectBase* variables);
// instance_change.
void Instance_Change(QVObjectBase* inst, int32_t object, bool performEvents);
// position_change: Instance_Change on every active instance of the current
// room whose mask holds the point (precise). An unknown object is reported
// once and changes nothing.
void Instance_ChangeAt(float x, float y, int32_t object, bool performEvents);
// Destroy and Clean Up once, then marked.
void Instance_Destroy(QVObjectBase* inst);
// position_destroy: Instance_Destroy on every active instance of the current
// room whose mask holds the point (precise).
void Instance_DestroyAt(float x, float y);
// instance_destroy without the Destroy event: Clean Up, then marked.
void Instance_DestroyWithoutEvent(QVObjectBase* inst);
// True when the instance is alive for an id target (not marked or deferred).
bool Instance_IsAlive(const CInstance* inst);

// ---- Removal ---------------------------------------------------------------
void Room_RemoveDestroyedInstances(CRoom* room, bool atRoomChange);
// Off the id map and the room list; release: out of the keep-alive container
// (the collector frees it), or freed at once when the collector is absent.
void Room_RemoveInstance(CRoom* room, CInstance* inst, bool release);
// Out of the room without releasing it; it keeps its object (carried on).
void Room_DetachInstance(CRoom* room, CInstance* inst);
void Room_DestroyAllInstances(CRoom* room);
void Room_DestroyDeactivatedInstances(CRoom* room);
// Frees an instance that no room holds any more.
void Instance_Release(CInstance* inst);

// ---- Rollback ----------------------------------------------------------------
// Set by the rollback layer while it runs the frames (inactive, frame 0,
// confirmed frame -1 otherwise). A deferred destroy waits for the frame it
// names; while rollback is active, carried instances without a rollback id
// are not released with the carry.
void Run_SetRollbackActive(bool on);
bool Run_IsRollbackActive();
void Rollback_SetCurrentFrame(int64_t frame);
int64_t Rollback_GetCurrentFrame();
void Rollback_SetConfirmedFrame(int64_t frame);
int64_t Rollback_GetConfirmedFrame();

// Installs the instance lists behind variable targets (object, all, id).
void InstanceLifetime_InstallTargetHooks();
// Forgets ids and counters (a new pass).
void InstanceLifetime_Reset();
