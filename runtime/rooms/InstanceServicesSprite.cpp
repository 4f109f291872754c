// Sprite answers for instances, from the sprite table.
#include "runtime/rooms/InstanceServices.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/sprites/Sprite_Class.h"

bool Sprite_Exists(int32_t index) { return SpriteTable_Exists(index); }

int32_t Sprite_GetFrameCount(int32_t index) {
    CSprite* s = Sprite_GetByIndex(index);
    return s ? s->frameCount : 0;
}

int32_t Sprite_GetKind(int32_t index) {
    CSprite* s = Sprite_GetByIndex(index);
    return s ? s->kind : 0;
}
