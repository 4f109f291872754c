// Sprite answers for instances, until the sprite module serves them.
#include "Files/Object/InstanceServices.h"

bool Sprite_Exists(int32_t) { return false; }
int32_t Sprite_GetFrameCount(int32_t) { return 0; }
int32_t Sprite_GetKind(int32_t) { return 0; }
