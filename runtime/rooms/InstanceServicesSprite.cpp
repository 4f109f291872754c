// Sprite answers for instances, from the sprite table.
#include "runtime/rooms/InstanceServices.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/RoomsUpcalls.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/sprites/Sprite_Class.h"

bool Sprite_Exists(int32_t index) { return SpriteTable_Exists(index); }

int32_t Sprite_GetFrameCount(int32_t index) {
    CSprite* s = Sprite_GetByIndex(index);
    if (!s) return 0;
    // A skeleton sprite's own count is a stand-in; its animation knows.
    if (s->kind == SPRITE_SKELETON) return g_RoomsUpcalls.skeletonFrameCount ? g_RoomsUpcalls.skeletonFrameCount(nullptr, index) : 1;
    return s->frameCount;
}

int32_t Sprite_GetKind(int32_t index) {
    CSprite* s = Sprite_GetByIndex(index);
    return s ? s->kind : 0;
}

void Sprite_InvalidateInstanceBBoxes(int32_t sprite) {
    CRoom* room = g_RunRoom;
    if (!room) return;
    for (RoomInstanceList* list : {&room->active, &room->deactivated})
        for (CInstance* inst = list->head; inst; inst = inst->nextInRoom) {
            if (inst->spriteIndex != sprite) continue;
            inst->instanceFlags |= INSTANCE_BBOX_DIRTY;
            Instance_MarkCollisionDirty(inst);
        }
}
