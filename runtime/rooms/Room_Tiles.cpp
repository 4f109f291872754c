// Single tiles on layers: the tile element and the legacy tile list, drawn
// as a rectangle of their sprite's first frame.
#include <algorithm>

#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Elements.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/sprites/Sprite_Class.h"

namespace {

// The tile's rectangle is taken where the tile stands in the room, without
// its layer's offset; it is drawn only when it overlaps the view.
bool TileOverlapsView(float x, float y, int32_t width, int32_t height, float xscale, float yscale,
                      const ElementViewRect& view) {
    const float x2 = x + (float)width * xscale, y2 = y + (float)height * yscale;
    return view.x2 >= std::min(x, x2) && view.y2 >= std::min(y, y2) && std::max(x, x2) >= view.x1 &&
           std::max(y, y2) >= view.y1;
}

void DrawTile(int32_t spriteIndex, float x, float y, int32_t left, int32_t top, int32_t width, int32_t height,
              float xscale, float yscale, uint32_t blend, float alpha, const CLayer* layer,
              const ElementViewRect& view) {
    CSprite* sprite = Sprite_GetByIndex(spriteIndex);
    if (!sprite) return;
    if (!TileOverlapsView(x, y, width, height, xscale, yscale, view)) return;
    const float ox = layer ? layer->x : 0.0f, oy = layer ? layer->y : 0.0f;
    sprite->DrawPart(0, (float)left, (float)top, (float)width, (float)height, ox + x, oy + y, xscale, yscale,
                     blend & 0xFFFFFF, alpha);
}

}  // namespace

void TileElement_Draw(TileElement* e, CLayer* layer, const ElementViewRect& view) {
    if (!e || !e->visible) return;
    DrawTile(e->sprite, e->x, e->y, e->left, e->top, e->width, e->height, e->xscale, e->yscale, e->blend, e->alpha,
             layer, view);
}

void LegacyTileList_Draw(CLayerOldTilemapElement* e, CLayer* layer, const ElementViewRect& view) {
    if (!e) return;
    for (TileBlock* block = e->blocks.first; block; block = block->next) {
        const int32_t n = std::clamp(block->count, 0, TILE_BLOCK_SLOTS);
        for (int32_t i = 0; i < n; ++i) {
            const LegacyTileSlot& t = block->slots[i];
            if (!t.visible) continue;
            DrawTile(t.index, t.x, t.y, t.left, t.top, t.width, t.height, t.xscale, t.yscale, t.blend, t.alpha, layer,
                     view);
        }
    }
}

int32_t TileElement_Create(CRoom* room, CLayer* layer, float x, float y, int32_t sprite, int32_t left, int32_t top,
                           int32_t width, int32_t height) {
    if (!room || !layer) return -1;
    TileElement* e = LayerElement_AllocTile();
    if (!e) return -1;
    e->sprite = sprite;
    e->x = x, e->y = y;
    e->left = left, e->top = top;
    e->width = width, e->height = height;
    e->visible = 1;
    return Layer_AddElement(room, layer, e, room == g_RunRoom);
}
