// The collision tree's upkeep and the per-frame collision stage.
//
// The runner keeps the bounding boxes of the instances that take part in
// collisions in one R-tree (RTree.h). An instance belongs in it when it is in
// play (not marked for removal, not being deactivated, no deferred
// destruction) and either its object has collision events (object flag 0x08),
// its object's instances were put in the tree for queries (0x20), the
// all-instances mode is on, or it is solid; while a rollback session runs,
// managed instances stay out.
//
// Upkeep is lazy. A change that can move an instance's box links it into the
// refresh list (Instance_MarkCollisionDirty); the tree is brought up to date
// for all of them at once before each stage or tree query
// (Collision_FlushDirty). Instances whose objects have collision events are
// also linked into the candidate list: only candidates start pair searches in
// the next stage, so instances at rest are met only as partners. Both lists
// are intrusive (the candidateNode and refreshNode links of CInstance), with
// new links made at the head.
//
// The stage collects (candidate, partner) pairs whose objects have a
// collision event with each other, skipping partners that were themselves
// candidates in this stage (their stamp equals the stage number), then
// processes the pairs in order: solid instances go back to their previous
// positions, the events run both ways, and solid ones take their motion again
// and go back once more when they still meet.
//
// The room's lists come through g_RoomsUpcalls (the room module sets
// them); while unset, the instance-id map stands for the active list, in id
// order.
#pragma once

#include <cstdint>

#include "runtime/rooms/InstanceCollision.h"

class CInstance;
class RTree;
struct ObjectDefinition;

using CollisionInstanceFn = bool (*)(CInstance* inst, void* context);  // false stops the walk

bool Collision_RoomIsCurrent();
void Collision_ForEachActive(CollisionInstanceFn fn, void* context);

// Runner-wide state shared with the rollback layer: the session flag and the
// option word whose bits keep instances (managed ones: 0x200000) out of the
// tree.
extern bool g_CollisionRollbackSession;
extern uint32_t g_CollisionOptionFlags;

// Performs the collision event of self with other (subtype: other's object
// index). Called only when self's object has that event, own or inherited.
using CollisionEventFn = void (*)(CInstance* self, CInstance* other, int32_t otherObject);

// The tree, or null before its first need; Collision_EnsureTree makes it.
RTree* Collision_Tree();
RTree* Collision_EnsureTree();
// The stage number: incremented at the end of every collision stage.
int32_t Collision_StageNumber();

bool Instance_QualifiesForCollisionTree(const CInstance* inst);
void Instance_EnterCollision(CInstance* inst);
void Instance_MarkCollisionCandidate(CInstance* inst);
void Instance_UpdateCollisionTreeEntry(CInstance* inst, const CollisionBox& oldBox);
bool Instance_InCollisionRefreshList(const CInstance* inst);
bool Instance_InCollisionCandidateList(const CInstance* inst);
// Instance_MarkCollisionDirty and Instance_RemoveFromCollisionTree are
// declared with the other instance services (InstanceServices.h).

void Collision_FlushDirty();
void Collision_RebuildTree(bool clearObjectFlags);
void Collision_ResetTree();
bool Collision_QueriesDisabled();
// Forgets the tree and both lists (shutdown; tests).
void Collision_Shutdown();

// Prepares a query against a target: -1 no candidates, 1 search the tree
// (filled lazily with the target's instances), 2 scan the target's list.
int32_t Collision_PrepareTarget(int32_t target, ObjectDefinition** outObject);

// The collision stage of the frame update.
void Event_ProcessCollisionEvents(CollisionEventFn performEvent);
// One collected pair: the events and the solid rule.
void Collision_ProcessPair(CInstance* c, CInstance* e, CollisionEventFn performEvent);
