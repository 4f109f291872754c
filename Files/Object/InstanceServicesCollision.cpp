// Collision tree upkeep for instances, until the collision module serves it.
#include "Files/Object/InstanceServices.h"

bool g_KeepAllInCollisionTree = false;

void Instance_MarkCollisionDirty(CInstance*) {}
void Instance_RemoveFromCollisionTree(CInstance*) {}
