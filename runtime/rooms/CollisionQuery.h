// Instance queries and motion: the cores of the collision, place, position,
// nearest and move functions of scripts.
//
// Each core answers a question about the instances of a target in the current
// room. A target is -3 (every active instance), an instance id (100000 and
// up) or an object index (the object and its descendants). Instances out of
// play (marked for removal, being deactivated, deferred destruction) are never
// found.
//
// A query returns the first instance found (null for none) or, given a list,
// appends every instance found to it and returns null. Rectangle, line and the
// place tests search the collision tree, which they fill lazily with the
// target's instances (Collision_PrepareTarget); the others scan the target's
// list in order. The first instance found by a tree search is the first in
// tree order, not list order.
//
// Cores that need self to be an instance raise "current self is not an
// instance" and answer none, false (place_meeting) or true (place_empty,
// place_free).
#pragma once

#include <cstdint>
#include <vector>

class CInstance;
class QVObjectBase;

using CollisionList = std::vector<CInstance*>;

constexpr int32_t COLLISION_TARGET_ALL = -3;

CInstance* Collision_Ellipse(QVObjectBase* self, float x1, float y1, float x2, float y2, int32_t target,
                             bool precise, bool notMe, CollisionList* list);
CInstance* Collision_Line(QVObjectBase* self, float x1, float y1, float x2, float y2, int32_t target, bool precise,
                          bool notMe, CollisionList* list);
CInstance* Collision_Point(QVObjectBase* self, float x, float y, int32_t target, bool precise, bool notMe,
                           CollisionList* list);
CInstance* Collision_Rectangle(QVObjectBase* self, float x1, float y1, float x2, float y2, int32_t target,
                               bool precise, bool notMe, CollisionList* list);
CInstance* Collision_InstancePlace(QVObjectBase* self, float x, float y, int32_t target, CollisionList* list);
CInstance* Collision_InstancePosition(float x, float y, int32_t target, CollisionList* list);
bool Collision_PositionMeeting(float x, float y, int32_t target);

bool Instance_PlaceEmpty(QVObjectBase* self, float x, float y, int32_t target);
bool Instance_PlaceFree(QVObjectBase* self, float x, float y);
bool Instance_PlaceMeeting(QVObjectBase* self, int32_t target, float x, float y);

// Distances from self's bounding box (refreshed when stale): to a point (0
// inside the box); to the nearest live instance of a target other than self
// (1000000 when there is none).
double Instance_DistanceToPoint(QVObjectBase* self, double x, double y);
float Instance_DistanceToObject(QVObjectBase* self, int32_t target);
// The distance between two bounding boxes, 0 when they overlap; 1000000 when
// inst is null, is other, or is out of play.
float Instance_BoxDistance(CInstance* inst, CInstance* other);
// place_snapped: self's x within 0.001 of a multiple of hsnap (when hsnap > 0),
// and y of vsnap (when vsnap > 0); multiples rounded half to even.
bool Instance_PlaceSnapped(QVObjectBase* self, double hsnap, double vsnap);

CInstance* Instance_Nearest(float x, float y, int32_t target);
CInstance* Instance_Furthest(float x, float y, int32_t target);
int32_t Instance_Number(int32_t target);

void Instance_MoveBounce(QVObjectBase* self, bool advanced, bool all);
void Instance_MoveContact(QVObjectBase* self, float direction, float distance, bool all);
void Instance_MoveOutside(QVObjectBase* self, float direction, float distance, bool all);
void Instance_MoveTowardsPoint(QVObjectBase* self, float x, float y, float speed);
void Instance_MoveSnap(QVObjectBase* self, float h, float v);

// Registers the collision, place, position, nearest, move and motion-planning
// builtins.
void Collision_RegisterBuiltins();

// Whether an instance belongs to a target (object or ancestor, or its id).
bool Collision_InstanceMatchesTarget(const CInstance* inst, int32_t target);
