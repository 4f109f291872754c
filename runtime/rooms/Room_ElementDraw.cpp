// Drawing of tilemap, background and sprite elements for room drawing.
#include <cmath>

#include "runtime/values/Error.h"
#include "runtime/graphics/Camera.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/Matrix.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/Shader.h"
#include "runtime/graphics/Transform.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Elements.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/sprites/Sprite_Class.h"

void TilemapElement_Draw(TilemapElement* e, CLayer* layer, const ElementViewRect& view) {
    if (!e || !e->cells) return;
    TilemapDrawArgs a;
    a.tileset = e->tileset;
    a.cells = e->cells;
    a.width = e->width, a.height = e->height;
    a.x = e->x + (layer ? layer->x : 0.0f);
    a.y = e->y + (layer ? layer->y : 0.0f);
    a.frame = e->frame;
    a.mask = e->mask;
    a.depth = Graphics_GetDepth();
    a.viewX1 = view.x1, a.viewY1 = view.y1, a.viewX2 = view.x2, a.viewY2 = view.y2;
    Tilemap_DrawCells(a);
}

namespace {

// Fills the whole render target with one colour: identity matrices, no
// culling, no fog, a strip over clip space.
void FillTarget(uint32_t colourWord) {
    float saved[3][16], identity[16];
    for (int32_t m = 0; m < 3; ++m) Graphics_GetMatrix(m, saved[m]);
    Matrix_Identity(identity);
    VertexBatch_Flush();
    g_RenderStateManager.PushStates();
    g_RenderStateManager.SetRenderState(RS_CULLMODE, 0);
    g_RenderStateManager.SetRenderState(RS_FOGENABLE, 0);
    Graphics_SetMatrices(identity, identity, identity);
    if (Shader_Current() && g_WhiteTexture) {
        auto* v = (Vertex24*)VertexBatch_Alloc(PRIM_TRIANGLESTRIP, g_WhiteTexture, 24, 4);
        v[0] = Vertex24{0, 0, colourWord, -1, 1, 0};
        v[1] = Vertex24{1, 0, colourWord, 1, 1, 0};
        v[2] = Vertex24{0, 1, colourWord, -1, -1, 0};
        v[3] = Vertex24{1, 1, colourWord, 1, -1, 0};
    } else {
        auto* v = (Vertex16*)VertexBatch_Alloc(PRIM_TRIANGLESTRIP, nullptr, 16, 4);
        v[0] = Vertex16{-1, 1, 0, colourWord};
        v[1] = Vertex16{1, 1, 0, colourWord};
        v[2] = Vertex16{-1, -1, 0, colourWord};
        v[3] = Vertex16{1, -1, 0, colourWord};
    }
    VertexBatch_Flush();
    Graphics_SetMatrices(saved[MATRIX_WORLD], saved[MATRIX_VIEW], saved[MATRIX_PROJECTION]);
    g_RenderStateManager.PopStates();
}

}  // namespace

void BackgroundElement_Draw(CLayerBackgroundEntry* element, CLayer* layer, CRoom* room, const ElementViewRect& view) {
    if (!element || !element->background) return;
    const CLayerBackgroundElement& b = *element->background;
    if (!b.visible) return;
    CSprite* sprite = Sprite_GetByIndex(b.sprite_index);
    if (!sprite) {
        const float a = b.alpha * 255.0f;
        const uint32_t alphaByte = !(a > 0) ? 0u : a >= 255.0f ? 255u : (uint32_t)a;
        FillTarget((b.blend & 0xFFFFFF) | (alphaByte << 24));
        return;
    }
    if (sprite->nineSlice && sprite->nineSlice->enabled && sprite->kind == SPRITE_BITMAP) {
        Error_Raise("Background can't draw sprites that have nine-slice drawing enabled\n");
        return;
    }
    float xs = b.xscale, ys = b.yscale;
    if (b.stretch && room) {
        xs = sprite->width != 0 ? (float)room->width / (float)sprite->width : 1.0f;
        ys = sprite->height != 0 ? (float)room->height / (float)sprite->height : 1.0f;
    }
    // The image is tiled from its top-left corner whatever its origin.
    const int32_t xo = sprite->xOrigin, yo = sprite->yOrigin;
    sprite->xOrigin = 0, sprite->yOrigin = 0;
    sprite->DrawTiled((int32_t)b.image_index, layer ? layer->x : 0.0f, layer ? layer->y : 0.0f, xs, ys, b.htiled != 0,
                      b.vtiled != 0, view.x1, view.y1, view.x2 - view.x1, view.y2 - view.y1, b.blend & 0xFFFFFF,
                      b.alpha);
    sprite->xOrigin = xo, sprite->yOrigin = yo;
}

void SpriteElement_Draw(CLayerSpriteElement* e, CLayer* layer) {
    if (!e) return;
    CSprite* sprite = Sprite_GetByIndex(e->sprite_index);
    if (!sprite) return;
    sprite->DrawFrame(e->image_index, (layer ? layer->x : 0.0f) + e->x, (layer ? layer->y : 0.0f) + e->y, e->xscale,
                      e->yscale, e->angle, e->blend & 0xFFFFFF, e->alpha);
}
