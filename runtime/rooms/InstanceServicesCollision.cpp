// The all-instances mode of the collision tree: set when a query against
// every instance has put every object's instances into the tree, cleared
// when the room is cleared. While it is on every instance in play qualifies
// for the tree. The upkeep itself (Instance_MarkCollisionDirty,
// Instance_RemoveFromCollisionTree) lives with the tree in
// runtime/rooms/Collision.cpp.
#include "runtime/rooms/InstanceServices.h"

bool g_KeepAllInCollisionTree = false;
