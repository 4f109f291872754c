// Background, sprite and tilemap elements: creation and per-step animation.
#include <algorithm>
#include <cmath>

#include "runtime/sprites/Background_Class.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Elements.h"
#include "runtime/rooms/RoomsUpcalls.h"
#include "runtime/graphics/Camera.h"
#include "runtime/sequences/SequenceObjects.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/sprites/Sprite_Class.h"

namespace {

// Brings a frame back into [0, n) by one addition or subtraction of n, as a
// frame advanced by less than n per step needs.
float WrapOnce(float v, int32_t n) {
    if (n <= 0) return v;
    if (v >= (float)n) return v - (float)n;
    if (v < 0) return v + (float)n;
    return v;
}

}  // namespace

// ---- Creation ----------------------------------------------------------------------------

int32_t BackgroundElement_Create(CRoom* room, CLayer* layer, int32_t sprite) {
    if (!room || !layer) return -1;
    CLayerBackgroundEntry* e = LayerElement_AllocBackground();
    if (!e) return -1;
    delete e->background;
    e->background = new CLayerBackgroundElement();
    e->background->sprite_index = sprite;
    return Layer_AddElement(room, layer, e, room == g_RunRoom);
}

int32_t SpriteElement_Create(CRoom* room, CLayer* layer, float x, float y, int32_t sprite) {
    if (!room || !layer) return -1;
    CLayerSpriteElement* e = LayerElement_AllocSprite();
    if (!e) return -1;
    e->sprite_index = sprite;
    e->x = x, e->y = y;
    return Layer_AddElement(room, layer, e, room == g_RunRoom);
}

int32_t TilemapElement_Create(CRoom* room, CLayer* layer, float x, float y, int32_t tileset, int32_t width,
                              int32_t height) {
    if (!room || !layer) return -1;
    TilemapElement* e = LayerElement_AllocTilemap();
    if (!e) return -1;
    e->tileset = tileset;
    e->x = x, e->y = y;
    // The cell array is made (zeroed) by the resize, which owns its allocation.
    e->width = 0, e->height = 0;
    Tilemap_Resize(e, width < 1 ? 1 : width, height < 1 ? 1 : height);
    return Layer_AddElement(room, layer, e, room == g_RunRoom);
}

// ---- Animation ---------------------------------------------------------------------------

void TilemapElement_Step(TilemapElement* e, double fps) {
    if (!e) return;
    e->frame = Tileset_AdvanceFrame(Background_GetByIndex(e->tileset), e->frame, fps);
}

void BackgroundElement_Step(CLayerBackgroundEntry* element, double fps) {
    if (!element || !element->background) return;
    CLayerBackgroundElement& b = *element->background;
    if (b.speed_type == 1)
        b.image_index += b.image_speed;
    else if (fps != 0)
        b.image_index += (float)(b.image_speed / fps);
    CSprite* sprite = Sprite_GetByIndex(b.sprite_index);
    if (sprite) b.image_index = WrapOnce(b.image_index, sprite->frameCount);
}

void SpriteElement_Step(CLayerSpriteElement* e, double fps) {
    if (!e || fps == 0) return;
    CSprite* sprite = Sprite_GetByIndex(e->sprite_index);
    if (!sprite) return;
    if (sprite->sequence) {
        if (g_RoomsUpcalls.spriteElementSequenceStep) g_RoomsUpcalls.spriteElementSequenceStep(e, sprite, fps);
        return;
    }
    const double perStep = sprite->speedType == 1 ? 1.0 : sprite->playbackSpeed / fps;
    e->image_index = WrapOnce(e->image_index + (float)(perStep * e->image_speed), sprite->frameCount);
}

void SpriteElement_SetFrame(CLayerSpriteElement* e, float frame) {
    if (!e) return;
    // A sprite with its own frames track: the frame names one of its keys
    // (its fraction a point within that key), and the head moves there.
    CSprite* sprite = Sprite_GetByIndex(e->sprite_index);
    CSequenceTrack* frames = Sequence_FramesTrack(sprite ? sprite->sequence : nullptr);
    const CKeyframeStore* store = frames ? frames->keyframeStore : nullptr;
    const int32_t keys = store ? store->count : 0;
    if (keys > 0 && std::isfinite(frame)) {
        frame = Math_WrapFloat(frame, (float)keys);
        const int32_t k = std::clamp((int32_t)frame, 0, keys - 1);
        if (const CKeyframe* key = store->keyframes[k])
            e->sequence_head = key->frame + (frame - (float)(int32_t)frame) * key->length;
    }
    e->image_index = frame;
}

void Room_StepElementAnimation(CRoom* room, double fps) {
    if (!room || !Layer_IsSystemOn()) return;
    for (CLayer* layer = room->firstLayer; layer; layer = layer->next)
        for (CLayerElement* e = layer->elements.first; e; e = e->next) {
            switch (e->kind) {
                case LAYER_ELEMENT_BACKGROUND:
                    BackgroundElement_Step(static_cast<CLayerBackgroundEntry*>(e), fps);
                    break;
                case LAYER_ELEMENT_SPRITE:
                    SpriteElement_Step(static_cast<CLayerSpriteElement*>(e), fps);
                    break;
                case LAYER_ELEMENT_TILEMAP:
                    TilemapElement_Step(static_cast<TilemapElement*>(e), fps);
                    break;
                default:
                    break;
            }
        }
}
