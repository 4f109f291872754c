// What instances need of the modules around them: the collision tree,
// sprites, paths and the runner's pending lists, answered in one place
// (InstanceServicesCollision.cpp, InstanceServicesSprite.cpp).
#pragma once

#include <cstdint>

class CInstance;

// Collision tree upkeep.
void Instance_MarkCollisionDirty(CInstance* inst);
void Instance_RemoveFromCollisionTree(CInstance* inst);
extern bool g_KeepAllInCollisionTree;

// Sprites: existence, frame count and kind (2 = skeleton).
bool Sprite_Exists(int32_t index);
int32_t Sprite_GetFrameCount(int32_t index);
int32_t Sprite_GetKind(int32_t index);
// Marks every instance of the current room that shows the sprite for a
// bounding-box and collision-tree refresh.
void Sprite_InvalidateInstanceBBoxes(int32_t sprite);

// Paths: existence, length, and the point and speed factor at a position 0..1.
bool Path_Exists(int32_t index);
float Path_GetLength(int32_t index);
void Path_GetPoint(int32_t index, float position, float* x, float* y, float* speedFactor);
