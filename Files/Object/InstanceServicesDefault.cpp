// Empty implementations of the services of modules that have not landed.
#include "Files/Object/InstanceServices.h"

bool g_KeepAllInCollisionTree = false;

void Instance_MarkCollisionDirty(CInstance*) {}
void Instance_RemoveFromCollisionTree(CInstance*) {}

bool Sprite_Exists(int32_t) { return false; }
int32_t Sprite_GetFrameCount(int32_t) { return 0; }
int32_t Sprite_GetKind(int32_t) { return 0; }

bool Path_Exists(int32_t) { return false; }
float Path_GetLength(int32_t) { return 0; }
void Path_GetPoint(int32_t, float, float* x, float* y, float* speedFactor) {
    *x = 0;
    *y = 0;
    *speedFactor = 100;
}
