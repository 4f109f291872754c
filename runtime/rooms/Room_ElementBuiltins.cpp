// The builtins of tile words, tilemaps, tiles, background and sprite
// elements: argument checks, element lookups and results only.
//
// Every element builtin works on the layer target room and finds elements
// by id through the room's element map; an element of another kind counts as
// not found. Console lines go to the runner console; misuse (wrong argument
// counts, corrupted maps) raises a script error.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <strings.h>

#include "runtime/sprites/Background_Class.h"
#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/RValue.h"
#include "runtime/graphics/Camera.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceServices.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Elements.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/sprites/Sprite_Class.h"

namespace {

// Larger maps than this are refused: their cells could not be allocated.
constexpr int64_t TILEMAP_MAX_CELLS = 0x4000000;

bool CountIs(int argc, int expected, const char* message) {
    if (argc == expected) return true;
    Error_RaiseText(message);
    return false;
}

void SetReal(RValue* result, double value) { *result = RValue_Real(value); }

CLayerElement* FindKind(CRoom* room, const RValue* args, int n, uint32_t kind) {
    if (!room) return nullptr;
    CLayerElement* e = Layer_FindElement(room, Arg_GetInt32(args, n));
    return (e && e->kind == kind) ? e : nullptr;
}

TilemapElement* FindTilemap(const RValue* args) {
    return static_cast<TilemapElement*>(FindKind(Layer_GetTargetRoom(), args, 0, LAYER_ELEMENT_TILEMAP));
}
TileElement* FindTile(const RValue* args) {
    return static_cast<TileElement*>(FindKind(Layer_GetTargetRoom(), args, 0, LAYER_ELEMENT_TILE));
}
CLayerBackgroundElement* FindBackground(const RValue* args) {
    auto* e = static_cast<CLayerBackgroundEntry*>(FindKind(Layer_GetTargetRoom(), args, 0, LAYER_ELEMENT_BACKGROUND));
    return e ? e->background : nullptr;
}
CLayerSpriteElement* FindSprite(const RValue* args) {
    return static_cast<CLayerSpriteElement*>(FindKind(Layer_GetTargetRoom(), args, 0, LAYER_ELEMENT_SPRITE));
}

bool NamesEqual(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

// The element of the layer's list with that id and kind.
CLayerElement* LayerHolds(const CLayer* layer, int32_t id, uint32_t kind) {
    if (!layer) return nullptr;
    for (CLayerElement* e = layer->elements.first; e; e = e->next)
        if (e->id == id) return e->kind == kind ? e : nullptr;
    return nullptr;
}

// The draw depth of draw_tile and draw_tilemap: the forced depth, else the
// calling instance's depth kept within the depth range (0 without one).
float CallerDepth(CInstance* self) {
    if (g_ForceDrawDepth) return g_ForcedDrawDepth;
    const CInstance* inst = Instance_Cast(self);
    const float d = inst ? inst->depth : 0.0f;
    return std::clamp(d, -16000.0f, 16000.0f);
}

// ---- Tile words ----------------------------------------------------------------------------

// The tile word of a tile builtin's one argument after the count check: false,
// with the result left at -1, for a call with another count.
bool TileWordArg(RValue* result, int argc, RValue* args, int count, const char* message, uint32_t* word) {
    SetReal(result, -1);
    if (!CountIs(argc, count, message)) return false;
    *word = (uint32_t)Arg_GetInt32(args, 0);
    return true;
}

BUILTIN(F_TileSetEmpty) {
    uint32_t word = 0;
    if (TileWordArg(result, argc, args, 1, "tile_set_empty() - wrong number of arguments", &word))
        SetReal(result, (double)(int32_t)(word & ~TILE_INDEX_MASK));
}
BUILTIN(F_TileSetIndex) {
    uint32_t word = 0;
    if (TileWordArg(result, argc, args, 2, "tile_set_index() - wrong number of arguments", &word))
        SetReal(result, (double)(int32_t)(TileData_SetIndex(word, (uint32_t)Arg_GetInt32(args, 1))));
}
BUILTIN(F_TileSetFlip) {
    uint32_t word = 0;
    if (TileWordArg(result, argc, args, 2, "tile_set_flip() - wrong number of arguments", &word))
        SetReal(result, (double)(int32_t)(TileData_SetBit(word, TILE_FLIP, Arg_GetReal(args, 1) > 0.5)));
}
BUILTIN(F_TileSetMirror) {
    uint32_t word = 0;
    if (TileWordArg(result, argc, args, 2, "tile_set_mirror() - wrong number of arguments", &word))
        SetReal(result, (double)(int32_t)(TileData_SetBit(word, TILE_MIRROR, Arg_GetReal(args, 1) > 0.5)));
}
BUILTIN(F_TileSetRotate) {
    uint32_t word = 0;
    if (TileWordArg(result, argc, args, 2, "tile_set_rotate() - wrong number of arguments", &word))
        SetReal(result, (double)(int32_t)(TileData_SetBit(word, TILE_ROTATE, Arg_GetReal(args, 1) > 0.5)));
}
BUILTIN(F_TileGetEmpty) {
    uint32_t word = 0;
    if (TileWordArg(result, argc, args, 1, "tilemap_tile_get_empty() - wrong number of arguments", &word))
        SetReal(result, (double)(int32_t)(TileData_IsEmpty(word) ? 1 : 0));
}
BUILTIN(F_TileGetIndex) {
    uint32_t word = 0;
    if (TileWordArg(result, argc, args, 1, "tilemap_tile_get_index() - wrong number of arguments", &word))
        SetReal(result, (double)(int32_t)(word & TILE_INDEX_MASK));
}
BUILTIN(F_TileGetFlip) {
    uint32_t word = 0;
    if (TileWordArg(result, argc, args, 1, "tilemap_tile_get_flip() - wrong number of arguments", &word))
        SetReal(result, (double)(int32_t)((word & TILE_FLIP) ? 1 : 0));
}
BUILTIN(F_TileGetMirror) {
    uint32_t word = 0;
    if (TileWordArg(result, argc, args, 1, "tilemap_tile_get_mirror() - wrong number of arguments", &word))
        SetReal(result, (double)(int32_t)((word & TILE_MIRROR) ? 1 : 0));
}
BUILTIN(F_TileGetRotate) {
    uint32_t word = 0;
    if (TileWordArg(result, argc, args, 1, "tilemap_tile_get_rotate() - wrong number of arguments", &word))
        SetReal(result, (double)(int32_t)((word & TILE_ROTATE) ? 1 : 0));
}

// ---- Tilemaps --------------------------------------------------------------------------------

// The index a stored word would draw: what the masks let through.
uint32_t MaskedIndex(const TilemapElement* map, uint32_t word) {
    return map->mask & g_TilemapGlobalMask & word & TILE_INDEX_MASK;
}

BUILTIN(F_TilemapGet) {
    SetReal(result, -1);
    if (!CountIs(argc, 3, "tilemap_get() - wrong number of arguments")) return;
    TilemapElement* map = FindTilemap(args);
    if (!map) return Graphics_Console("tilemap_get() - couldn't find specified tilemap\n");
    if (!map->cells) return Error_RaiseText("tilemap_get() - tilemap element corrupted");
    uint32_t word;
    if (TilemapCells_Get(map->cells, map->width, map->height, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), &word))
        SetReal(result, (double)word);
}

BUILTIN(F_TilemapSet) {
    *result = RValue_Bool(false);
    if (!CountIs(argc, 4, "tilemap_set() - wrong number of arguments\n")) return;
    TilemapElement* map = FindTilemap(args);
    if (!map) return Graphics_Console("tilemap_set() - couldn't find specified tilemap\n");
    if (!map->cells) return Graphics_Console("tilemap_set() - tilemap is 0 by 0, not setting anything\n");
    const uint32_t word = (uint32_t)Arg_GetInt32(args, 1);
    const int32_t x = Arg_GetInt32(args, 2), y = Arg_GetInt32(args, 3);
    if (x < 0 || y < 0 || x >= map->width || y >= map->height) return;
    CBackground* ts = Background_GetByIndex(map->tileset);
    if (ts && MaskedIndex(map, word) >= (uint32_t)std::max(ts->tileCount, 0))
        return Graphics_Console("tilemap_set() - tile index outside tile set size\n");
    TilemapCells_Set(map->cells, map->width, map->height, x, y, word);
    *result = RValue_Bool(true);
}

// The checks the pixel builtins share; the map and its tileset, or null
// after reporting. trailer is appended to the error texts.
TilemapElement* PixelMap(const RValue* args, const char* name, const char* trailer, CBackground** tileset) {
    TilemapElement* map = FindTilemap(args);
    if (!map || !map->layer) {
        Graphics_Console("%s() - couldn't find specified tilemap\n", name);
        return nullptr;
    }
    if (!map->cells) {
        Error_Raise("%s() - tilemap element corrupted%s", name, trailer);
        return nullptr;
    }
    *tileset = Background_GetByIndex(map->tileset);
    if (!*tileset) {
        Error_Raise("%s() - could not find tileset for this map%s", name, trailer);
        return nullptr;
    }
    return map;
}

bool PixelCell(TilemapElement* map, const CBackground* ts, const RValue* args, int32_t* col, int32_t* row) {
    float ox, oy;
    if (!Tilemap_Origin(map, &ox, &oy)) return false;
    return Tilemap_PointToCell(ox, oy, ts->tileWidth, ts->tileHeight, map->width, map->height, Arg_GetFloat(args, 1),
                               Arg_GetFloat(args, 2), col, row);
}

BUILTIN(F_TilemapGetAtPixel) {
    SetReal(result, -1);
    if (!CountIs(argc, 3, "tilemap_get_at_pixel() - wrong number of arguments")) return;
    CBackground* ts;
    TilemapElement* map = PixelMap(args, "tilemap_get_at_pixel", "", &ts);
    int32_t col, row;
    if (map && PixelCell(map, ts, args, &col, &row))
        SetReal(result, (double)map->cells[(size_t)row * (size_t)map->width + (size_t)col]);
}

BUILTIN(F_TilemapSetAtPixel) {
    *result = RValue_Bool(false);
    if (!CountIs(argc, 4, "tilemap_set_at_pixel() - wrong number of arguments")) return;
    CBackground* ts;
    TilemapElement* map = PixelMap(args, "tilemap_set_at_pixel", "\n", &ts);
    if (!map) return;
    const uint32_t word = (uint32_t)Arg_GetInt32(args, 1);
    float ox, oy;
    int32_t col, row;
    if (!Tilemap_Origin(map, &ox, &oy) ||
        !Tilemap_PointToCell(ox, oy, ts->tileWidth, ts->tileHeight, map->width, map->height, Arg_GetFloat(args, 2),
                             Arg_GetFloat(args, 3), &col, &row))
        return;
    if (MaskedIndex(map, word) >= (uint32_t)std::max(ts->tileCount, 0))
        return Graphics_Console("tilemap_set_at_pixel() - tile index outside tile set count\n");
    map->cells[(size_t)row * (size_t)map->width + (size_t)col] = word;
    *result = RValue_Bool(true);
}

template <bool Column>
void CellAtPixel(RValue* result, int argc, RValue* args, const char* name) {
    SetReal(result, -1);
    char message[96];
    std::snprintf(message, sizeof message, "%s() - wrong number of arguments", name);
    if (!CountIs(argc, 3, message)) return;
    CBackground* ts;
    TilemapElement* map = PixelMap(args, name, "", &ts);
    int32_t col, row;
    if (map && PixelCell(map, ts, args, &col, &row)) SetReal(result, Column ? col : row);
}
BUILTIN(F_TilemapGetCellXAtPixel) {
    CellAtPixel<true>(result, argc, args, "tilemap_get_cell_x_at_pixel");
}
BUILTIN(F_TilemapGetCellYAtPixel) {
    CellAtPixel<false>(result, argc, args, "tilemap_get_cell_y_at_pixel");
}

BUILTIN(F_TilemapClear) {
    SetReal(result, -1);
    if (!CountIs(argc, 2, "tilemap_clear() - wrong number of arguments")) return;
    TilemapElement* map = FindTilemap(args);
    if (!map || !map->layer) return;
    if (!map->cells) return Error_RaiseText("tilemap_clear() - tilemap element corrupted");
    const uint32_t word = (uint32_t)Arg_GetInt32(args, 1);
    std::fill(map->cells, map->cells + (size_t)map->width * (size_t)map->height, word);
}

BUILTIN(F_TilemapGetFrame) {
    SetReal(result, -1);
    if (!CountIs(argc, 1, "tilemap_get_frame() - wrong number of arguments")) return;
    TilemapElement* map = FindTilemap(args);
    if (!map) return Graphics_Console("tilemap_get_frame() - couldn't find specified tilemap\n");
    SetReal(result, map->frame);
}

BUILTIN(F_TilemapGetMask) {
    SetReal(result, -1);
    if (!CountIs(argc, 1, "tilemap_get_mask() - wrong number of arguments")) return;
    if (TilemapElement* map = FindTilemap(args)) SetReal(result, (double)map->mask);
}

BUILTIN(F_TilemapSetMask) {
    SetReal(result, -1);
    if (!CountIs(argc, 2, "tilemap_set_mask() - wrong number of arguments")) return;
    TilemapElement* map = FindTilemap(args);
    if (!map) return Graphics_Console("tilemap_set_mask() - couldn't find specified tilemap\n");
    map->mask = Arg_GetUInt32(args, 1);
}

BUILTIN(F_TilemapGetGlobalMask) {
    (void)self, (void)other, (void)argc, (void)args;
    SetReal(result, (double)g_TilemapGlobalMask);
}

BUILTIN(F_TilemapSetGlobalMask) {
    SetReal(result, -1);
    if (!CountIs(argc, 1, "tilemap_set_global_mask() - wrong number of arguments")) return;
    g_TilemapGlobalMask = Arg_GetUInt32(args, 0);
}

#define TILEMAP_GETTER(fn, name, expr)                                        \
    BUILTIN(fn) {                                                               \
        (void)self, (void)other;                                                \
        SetReal(result, -1);                                                    \
        if (!CountIs(argc, 1, name "() - wrong number of arguments")) return;   \
        if (TilemapElement* map = FindTilemap(args)) SetReal(result, (expr));   \
    }
TILEMAP_GETTER(F_TilemapGetWidth, "tilemap_get_width", map->width)
TILEMAP_GETTER(F_TilemapGetHeight, "tilemap_get_height", map->height)
TILEMAP_GETTER(F_TilemapGetX, "tilemap_get_x", map->x)
TILEMAP_GETTER(F_TilemapGetY, "tilemap_get_y", map->y)
TILEMAP_GETTER(F_TilemapGetTileset, "tilemap_get_tileset", map->tileset)

template <bool Width>
void TileSize(RValue* result, int argc, RValue* args, const char* countMessage, const char* noTileset) {
    SetReal(result, -1);
    if (!CountIs(argc, 1, countMessage)) return;
    TilemapElement* map = FindTilemap(args);
    if (!map) return;
    CBackground* ts = Background_GetByIndex(map->tileset);
    if (!ts) return Error_RaiseText(noTileset);
    SetReal(result, Width ? ts->tileWidth : ts->tileHeight);
}
BUILTIN(F_TilemapGetTileWidth) {
    TileSize<true>(result, argc, args, "tilemap_get_tile_width() - wrong number of arguments",
                   "tilemap_get_tile_width() - could not find tileset for this map");
}
BUILTIN(F_TilemapGetTileHeight) {
    TileSize<false>(result, argc, args, "tilemap_get_tile_height() - wrong number of arguments",
                    "tilemap_get_tile_height() - could not find tileset for this map");
}

// A resize to a size whose cells could not be held is refused.
bool SizeAllowed(int64_t width, int64_t height, const char* name) {
    if (std::max<int64_t>(width, 1) * std::max<int64_t>(height, 1) <= TILEMAP_MAX_CELLS) return true;
    Graphics_Console("%s() - tilemap size too large\n", name);
    return false;
}

BUILTIN(F_TilemapSetWidth) {
    SetReal(result, -1);
    if (!CountIs(argc, 2, "tilemap_set_width() - wrong number of arguments")) return;
    TilemapElement* map = FindTilemap(args);
    if (!map) return;
    const int32_t w = Arg_GetInt32(args, 1);
    if (SizeAllowed(w, map->height, "tilemap_set_width")) Tilemap_Resize(map, w, map->height);
}

BUILTIN(F_TilemapSetHeight) {
    SetReal(result, -1);
    if (!CountIs(argc, 2, "tilemap_set_height() - wrong number of arguments")) return;
    TilemapElement* map = FindTilemap(args);
    if (!map) return;
    const int32_t h = Arg_GetInt32(args, 1);
    if (SizeAllowed(map->width, h, "tilemap_set_height")) Tilemap_Resize(map, map->width, h);
}

#define TILEMAP_SETTER(fn, name, stmt)                                        \
    BUILTIN(fn) {                                                               \
        (void)self, (void)other;                                                \
        SetReal(result, -1);                                                    \
        if (!CountIs(argc, 2, name "() - wrong number of arguments")) return;   \
        if (TilemapElement* map = FindTilemap(args)) stmt;                      \
    }
TILEMAP_SETTER(F_TilemapTileset, "tilemap_tileset", map->tileset = Arg_GetInt32(args, 1))
TILEMAP_SETTER(F_TilemapX, "tilemap_x", map->x = Arg_GetFloat(args, 1))
TILEMAP_SETTER(F_TilemapY, "tilemap_y", map->y = Arg_GetFloat(args, 1))

BUILTIN(F_LayerTilemapCreate) {
    SetReal(result, -1);
    if (!CountIs(argc, 6, "layer_tilemap_create() - wrong number of arguments")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = room ? Layer_FromValue(room, &args[0]) : nullptr;
    if (!layer) return Error_RaiseText("layer_tilemap_create() - could not find specified layer in current room\n");
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
    const int32_t tileset = Arg_GetInt32(args, 3), w = Arg_GetInt32(args, 4), h = Arg_GetInt32(args, 5);
    if (!SizeAllowed(w, h, "layer_tilemap_create")) return;
    SetReal(result, TilemapElement_Create(room, layer, x, y, tileset, w, h));
}

BUILTIN(F_LayerTilemapDestroy) {
    SetReal(result, -1);
    if (!CountIs(argc, 1, "layer_tilemap_destroy() - wrong number of arguments")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (FindKind(room, args, 0, LAYER_ELEMENT_TILEMAP)) Layer_DestroyElement(room, Arg_GetInt32(args, 0), true, false);
}

BUILTIN(F_LayerTilemapExists) {
    SetReal(result, 0);
    if (!CountIs(argc, 2, "layer_tilemap_exists() - wrong number of arguments")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = room ? Layer_FromValue(room, &args[0]) : nullptr;
    if (!layer) return Graphics_Console("layer_tilemap_exists() - specified tilemap not found\n");
    SetReal(result, LayerHolds(layer, Arg_GetInt32(args, 1), LAYER_ELEMENT_TILEMAP) ? 1 : 0);
}

BUILTIN(F_LayerTilemapGetId) {
    SetReal(result, -1);
    if (!CountIs(argc, 1, "layer_tilemap_get_id() - wrong number of arguments")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = room ? Layer_FromValue(room, &args[0]) : nullptr;
    if (!layer) return Graphics_Console("layer_tilemap_get_id() - specified tilemap not found\n");
    for (CLayerElement* e = layer->elements.first; e; e = e->next)
        if (e->kind == LAYER_ELEMENT_TILEMAP && NamesEqual(e->name, layer->name)) return SetReal(result, e->id);
}

BUILTIN(F_DrawTilemap) {
    (void)other;
    SetReal(result, -1);
    if (!CountIs(argc, 3, "draw_tilemap() - wrong number of arguments")) return;
    TilemapElement* map = FindTilemap(args);
    if (!map) return Graphics_Console("draw_tilemap() - couldn't find specified tilemap\n");
    if (!map->cells) return Error_RaiseText("draw_tilemap() - tilemap element corrupted");
    TilemapDrawArgs a;
    a.tileset = map->tileset;
    a.cells = map->cells;
    a.width = map->width, a.height = map->height;
    a.x = Arg_GetFloat(args, 1), a.y = Arg_GetFloat(args, 2);
    a.frame = map->frame;
    a.mask = map->mask;
    a.depth = CallerDepth(self);
    // Drawn outside room drawing: no view to cull against, every cell visits.
    a.viewX1 = a.x, a.viewY1 = a.y;
    CBackground* ts = Background_GetByIndex(map->tileset);
    if (ts) {
        a.viewX2 = a.x + (float)ts->tileWidth * (float)map->width;
        a.viewY2 = a.y + (float)ts->tileHeight * (float)map->height;
    }
    Tilemap_DrawCells(a);
}

BUILTIN(F_DrawTile) {
    (void)other;
    SetReal(result, -1);
    if (!CountIs(argc, 5, "draw_tile() - wrong number of arguments")) return;
    const int32_t tileset = Arg_GetInt32(args, 0);
    CBackground* ts = Background_GetByIndex(tileset);
    if (!ts) return Graphics_Console("draw_tile() - couldn't find specified tilemap\n");
    const uint32_t word = (uint32_t)Arg_GetInt32(args, 1);
    if ((word & TILE_INDEX_MASK) >= (uint32_t)std::max(ts->tileCount, 0))
        return Graphics_Console("draw_tile() - tile index outside tile set count\n");
    const int32_t frame = Arg_GetInt32(args, 2);
    Tile_DrawWord(tileset, word, frame, Arg_GetFloat(args, 3), Arg_GetFloat(args, 4), CallerDepth(self),
                  Graphics_GetColour(), Graphics_GetAlpha());
}

// ---- Tile elements ---------------------------------------------------------------------------

BUILTIN(F_LayerTileCreate) {
    SetReal(result, -1);
    if (!CountIs(argc, 8, "layer_tile_create() - wrong number of arguments")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = room ? Layer_FromValue(room, &args[0]) : nullptr;
    if (!layer) return Graphics_Console("layer_tile_create() - could not find specified layer in current room\n");
    SetReal(result, TileElement_Create(room, layer, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                                       Arg_GetInt32(args, 3), Arg_GetInt32(args, 4), Arg_GetInt32(args, 5),
                                       Arg_GetInt32(args, 6), Arg_GetInt32(args, 7)));
}

BUILTIN(F_LayerTileDestroy) {
    SetReal(result, -1);
    if (!CountIs(argc, 1, "layer_tile_destroy() - wrong number of arguments")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (FindKind(room, args, 0, LAYER_ELEMENT_TILE)) Layer_DestroyElement(room, Arg_GetInt32(args, 0), true, false);
}

BUILTIN(F_LayerTileExists) {
    SetReal(result, 0);
    if (argc != 1 && argc != 2) return Error_RaiseText("layer_tile_exists() - takes one or two parameters");
    CRoom* room = Layer_GetTargetRoom();
    if (!room) return;
    if (argc == 1) return SetReal(result, Layer_FindElement(room, Arg_GetInt32(args, 0)) ? 1 : 0);
    CLayer* layer = Layer_FromValue(room, &args[0]);
    SetReal(result, LayerHolds(layer, Arg_GetInt32(args, 1), LAYER_ELEMENT_TILE) ? 1 : 0);
}

#define TILE_SETTER(fn, count, message, stmt)            \
    BUILTIN(fn) {                                          \
        (void)self, (void)other;                           \
        SetReal(result, -1);                               \
        if (!CountIs(argc, count, message)) return;        \
        if (TileElement* t = FindTile(args)) stmt;         \
    }
TILE_SETTER(F_LayerTileAlpha, 2, "\"layer_tile_alpha\"() - wrong number of arguments", t->alpha = Arg_GetFloat(args, 1))
TILE_SETTER(F_LayerTileBlend, 2, "\"layer_tile_blend\"() - wrong number of arguments",
            t->blend = (uint32_t)Arg_GetInt32(args, 1))
TILE_SETTER(F_LayerTileChange, 2, "\"layer_tile_change\"() - wrong number of arguments",
            t->sprite = Arg_GetInt32(args, 1))
TILE_SETTER(F_LayerTileRegion, 5, "layer_tile_region() - wrong number of arguments", {
    t->left = Arg_GetInt32(args, 1);
    t->top = Arg_GetInt32(args, 2);
    t->width = Arg_GetInt32(args, 3);
    t->height = Arg_GetInt32(args, 4);
})
// Any value other than 0 shows the tile (a NaN too).
TILE_SETTER(F_LayerTileVisible, 2, "\"layer_tile_visible\"() - wrong number of arguments",
            t->visible = Arg_GetReal(args, 1) != 0.0)
TILE_SETTER(F_LayerTileX, 2, "\"layer_tile_x\"() - wrong number of arguments", t->x = Arg_GetFloat(args, 1))
TILE_SETTER(F_LayerTileY, 2, "\"layer_tile_y\"() - wrong number of arguments", t->y = Arg_GetFloat(args, 1))
TILE_SETTER(F_LayerTileXScale, 2, "\"layer_tile_xscale\"() - wrong number of arguments",
            t->xscale = Arg_GetFloat(args, 1))
TILE_SETTER(F_LayerTileYScale, 2, "\"layer_tile_yscale\"() - wrong number of arguments",
            t->yscale = Arg_GetFloat(args, 1))

#define TILE_GETTER(fn, message, missing, expr)                   \
    BUILTIN(fn) {                                                   \
        (void)self, (void)other;                                    \
        SetReal(result, -1);                                        \
        if (!CountIs(argc, 1, message)) return;                     \
        TileElement* t = FindTile(args);                            \
        SetReal(result, t ? (double)(expr) : (double)(missing));    \
    }
TILE_GETTER(F_LayerTileGetAlpha, "\"layer_tile_get_alpha\"() - wrong number of arguments", 0, t->alpha)
TILE_GETTER(F_LayerTileGetBlend, "\"layer_tile_get_blend\"() - wrong number of arguments", 0, (int32_t)t->blend)
TILE_GETTER(F_LayerTileGetSprite, "\"layer_tile_get_sprite\"() - wrong number of arguments", -1, t->sprite)
TILE_GETTER(F_LayerTileGetVisible, "\"layer_tile_get_visible\"() - wrong number of arguments", 0, t->visible ? 1 : 0)
TILE_GETTER(F_LayerTileGetX, "\"layer_tile_get_x\"() - wrong number of arguments", 0, t->x)
TILE_GETTER(F_LayerTileGetY, "\"layer_tile_get_y\"() - wrong number of arguments", 0, t->y)
TILE_GETTER(F_LayerTileGetXScale, "\"layer_tile_get_xscale\"() - wrong number of arguments", 1, t->xscale)
TILE_GETTER(F_LayerTileGetYScale, "\"layer_tile_get_yscale\"() - wrong number of arguments", 1, t->yscale)

BUILTIN(F_LayerTileGetRegion) {
    SetReal(result, -1);
    if (!CountIs(argc, 1, "layer_tile_get_region() - wrong number of arguments")) return;
    TileElement* t = FindTile(args);
    if (!t) return;
    const double values[4] = {(double)t->left, (double)t->top, (double)t->width, (double)t->height};
    RValue_SetNewArray(result, 4);
    for (int32_t i = 0; i < 4; ++i) *Array_GetWritableElement(result, i) = RValue_Real(values[i]);
}

// ---- Background elements --------------------------------------------------------------------

BUILTIN(F_LayerBackgroundCreate) {
    SetReal(result, -1);
    if (!CountIs(argc, 2, "layer_background_create() - wrong number of arguments")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = room ? Layer_FromValue(room, &args[0]) : nullptr;
    if (!layer) return Error_RaiseText("layer_background_create() - could not find specified layer in current room");
    SetReal(result, BackgroundElement_Create(room, layer, Arg_GetInt32(args, 1)));
}

// Destroys the element with the id whatever its kind (the background and
// sprite families share it).
void DestroyAnyElement(RValue* result, int argc, RValue* args, const char* message) {
    SetReal(result, -1);
    if (!CountIs(argc, 1, message)) return;
    CRoom* room = Layer_GetTargetRoom();
    if (room) Layer_DestroyElement(room, Arg_GetInt32(args, 0), true, false);
}
BUILTIN(F_LayerBackgroundDestroy) {
    DestroyAnyElement(result, argc, args, "layer_background_destroy() - wrong number of arguments");
}

template <uint32_t Kind>
void LayerHoldsBuiltin(RValue* result, int argc, RValue* args, const char* message) {
    SetReal(result, 0);
    if (!CountIs(argc, 2, message)) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = room ? Layer_FromValue(room, &args[0]) : nullptr;
    SetReal(result, LayerHolds(layer, Arg_GetInt32(args, 1), Kind) ? 1 : 0);
}
BUILTIN(F_LayerBackgroundExists) {
    LayerHoldsBuiltin<LAYER_ELEMENT_BACKGROUND>(result, argc, args,
                                                "layer_background_exists() - wrong number of arguments");
}

BUILTIN(F_LayerBackgroundGetId) {
    SetReal(result, -1);
    if (!CountIs(argc, 1, "layer_background_get_id() - wrong number of arguments")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = room ? Layer_FromValue(room, &args[0]) : nullptr;
    if (!layer || !layer->name) return;
    for (CLayerElement* e = layer->elements.first; e; e = e->next)
        if (NamesEqual(e->name, layer->name)) return SetReal(result, e->kind == LAYER_ELEMENT_BACKGROUND ? e->id : -1);
}

#define BG_SETTER(fn, name, stmt)                                             \
    BUILTIN(fn) {                                                               \
        (void)self, (void)other;                                                \
        SetReal(result, -1);                                                    \
        if (!CountIs(argc, 2, name "() - wrong number of arguments")) return;   \
        if (CLayerBackgroundElement* b = FindBackground(args)) stmt;            \
    }
BG_SETTER(F_LayerBackgroundAlpha, "layer_background_alpha", b->alpha = Arg_GetFloat(args, 1))
BG_SETTER(F_LayerBackgroundBlend, "layer_background_blend", b->blend = (uint32_t)Arg_GetInt32(args, 1))
BG_SETTER(F_LayerBackgroundHTiled, "layer_background_htiled", b->htiled = Arg_GetBool(args, 1))
BG_SETTER(F_LayerBackgroundVTiled, "layer_background_vtiled", b->vtiled = Arg_GetBool(args, 1))
BG_SETTER(F_LayerBackgroundStretch, "layer_background_stretch", b->stretch = Arg_GetBool(args, 1))
BG_SETTER(F_LayerBackgroundVisible, "layer_background_visible", b->visible = Arg_GetBool(args, 1))
BG_SETTER(F_LayerBackgroundXScale, "layer_background_xscale", b->xscale = Arg_GetFloat(args, 1))
BG_SETTER(F_LayerBackgroundYScale, "layer_background_yscale", b->yscale = Arg_GetFloat(args, 1))
BG_SETTER(F_LayerBackgroundSpeed, "layer_background_speed", b->image_speed = Arg_GetFloat(args, 1))
BG_SETTER(F_LayerBackgroundSprite, "layer_background_sprite", b->sprite_index = Arg_GetInt32(args, 1))
BG_SETTER(F_LayerBackgroundIndex, "layer_background_index", {
    const float frame = Arg_GetFloat(args, 1);
    const int32_t n = Sprite_Exists(b->sprite_index) ? Sprite_GetFrameCount(b->sprite_index) : 0;
    b->image_index = n > 0 ? Math_WrapFloat(frame, (float)n) : frame;
})

#define BG_GETTER(fn, name, missing, expr)                                    \
    BUILTIN(fn) {                                                               \
        (void)self, (void)other;                                                \
        SetReal(result, -1);                                                    \
        if (!CountIs(argc, 1, name "() - wrong number of arguments")) return;   \
        CLayerBackgroundElement* b = FindBackground(args);                      \
        SetReal(result, b ? (double)(expr) : (double)(missing));                \
    }
BG_GETTER(F_LayerBackgroundGetAlpha, "layer_background_get_alpha", 0, b->alpha)
BG_GETTER(F_LayerBackgroundGetBlend, "layer_background_get_blend", 0, b->blend)
BG_GETTER(F_LayerBackgroundGetHTiled, "layer_background_get_htiled", 0, b->htiled ? 1 : 0)
BG_GETTER(F_LayerBackgroundGetVTiled, "layer_background_get_vtiled", 0, b->vtiled ? 1 : 0)
BG_GETTER(F_LayerBackgroundGetStretch, "layer_background_get_stretch", 0, b->stretch ? 1 : 0)
BG_GETTER(F_LayerBackgroundGetVisible, "layer_background_get_visible", 1, b->visible ? 1 : 0)
BG_GETTER(F_LayerBackgroundGetXScale, "layer_background_get_xscale", 1, b->xscale)
BG_GETTER(F_LayerBackgroundGetYScale, "layer_background_get_yscale", 1, b->yscale)
BG_GETTER(F_LayerBackgroundGetSpeed, "layer_background_get_speed", 0, b->image_speed)
BG_GETTER(F_LayerBackgroundGetSprite, "layer_background_get_sprite", -1, b->sprite_index)
BG_GETTER(F_LayerBackgroundGetIndex, "layer_background_get_index", -1, b->image_index)

// ---- Sprite elements ----------------------------------------------------------------------------

BUILTIN(F_LayerSpriteCreate) {
    SetReal(result, -1);
    if (!CountIs(argc, 4, "layer_sprite_create() - wrong number of arguments")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = room ? Layer_FromValue(room, &args[0]) : nullptr;
    if (!layer) return Error_RaiseText("layer_sprite_create() - could not find specified layer in current room\n");
    SetReal(result, SpriteElement_Create(room, layer, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                                         Arg_GetInt32(args, 3)));
}

BUILTIN(F_LayerSpriteDestroy) {
    DestroyAnyElement(result, argc, args, "layer_sprite_destroy() - wrong number of arguments");
}

BUILTIN(F_LayerSpriteExists) {
    LayerHoldsBuiltin<LAYER_ELEMENT_SPRITE>(result, argc, args, "layer_sprite_exists() - wrong number of arguments");
}

BUILTIN(F_LayerSpriteGetId) {
    SetReal(result, -1);
    if (!CountIs(argc, 2, "layer_sprite_get_id() - wrong number of arguments")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = room ? Layer_FromValue(room, &args[0]) : nullptr;
    if (!layer) return;
    const char* name = Arg_GetString(args, 1);
    for (CLayerElement* e = layer->elements.first; e; e = e->next)
        if (NamesEqual(e->name, name)) return SetReal(result, e->kind == LAYER_ELEMENT_SPRITE ? e->id : -1);
}

#define SPRITE_SETTER(fn, name, stmt)                                         \
    BUILTIN(fn) {                                                               \
        (void)self, (void)other;                                                \
        SetReal(result, -1);                                                    \
        if (!CountIs(argc, 2, name "() - wrong number of arguments")) return;   \
        if (CLayerSpriteElement* s = FindSprite(args)) stmt;                    \
    }
SPRITE_SETTER(F_LayerSpriteAlpha, "layer_sprite_alpha", s->alpha = Arg_GetFloat(args, 1))
SPRITE_SETTER(F_LayerSpriteAngle, "layer_sprite_angle", s->angle = Arg_GetFloat(args, 1))
SPRITE_SETTER(F_LayerSpriteBlend, "layer_sprite_blend", s->blend = (uint32_t)Arg_GetInt32(args, 1))
SPRITE_SETTER(F_LayerSpriteChange, "layer_sprite_change", s->sprite_index = Arg_GetInt32(args, 1))
SPRITE_SETTER(F_LayerSpriteSpeed, "layer_sprite_speed", s->image_speed = Arg_GetFloat(args, 1))
SPRITE_SETTER(F_LayerSpriteX, "layer_sprite_x", s->x = Arg_GetFloat(args, 1))
SPRITE_SETTER(F_LayerSpriteY, "layer_sprite_y", s->y = Arg_GetFloat(args, 1))
SPRITE_SETTER(F_LayerSpriteXScale, "layer_sprite_xscale", s->xscale = Arg_GetFloat(args, 1))
SPRITE_SETTER(F_LayerSpriteYScale, "layer_sprite_yscale", s->yscale = Arg_GetFloat(args, 1))

// A plain sprite's frame is stored as given; the next animation step wraps it.
BUILTIN(F_LayerSpriteIndex) {
    SetReal(result, 0);
    if (!CountIs(argc, 2, "layer_sprite_index() - wrong number of arguments")) return;
    if (CLayerSpriteElement* s = FindSprite(args)) SpriteElement_SetFrame(s, Arg_GetFloat(args, 1));
}

#define SPRITE_GETTER(fn, name, missing, expr)                                \
    BUILTIN(fn) {                                                               \
        (void)self, (void)other;                                                \
        SetReal(result, -1);                                                    \
        if (!CountIs(argc, 1, name "() - wrong number of arguments")) return;   \
        CLayerSpriteElement* s = FindSprite(args);                              \
        SetReal(result, s ? (double)(expr) : (double)(missing));                \
    }
SPRITE_GETTER(F_LayerSpriteGetAlpha, "layer_sprite_get_alpha", 0, s->alpha)
SPRITE_GETTER(F_LayerSpriteGetAngle, "layer_sprite_get_angle", 0, s->angle)
SPRITE_GETTER(F_LayerSpriteGetBlend, "layer_sprite_get_blend", 0, s->blend)
SPRITE_GETTER(F_LayerSpriteGetSpeed, "layer_sprite_get_speed", 0, s->image_speed)
SPRITE_GETTER(F_LayerSpriteGetX, "layer_sprite_get_x", 0, s->x)
SPRITE_GETTER(F_LayerSpriteGetY, "layer_sprite_get_y", 0, s->y)
SPRITE_GETTER(F_LayerSpriteGetXScale, "layer_sprite_get_xscale", 1, s->xscale)
SPRITE_GETTER(F_LayerSpriteGetYScale, "layer_sprite_get_yscale", 1, s->yscale)
SPRITE_GETTER(F_LayerSpriteGetSprite, "layer_sprite_get_sprite", -1, s->sprite_index)
SPRITE_GETTER(F_LayerSpriteGetIndex, "layer_sprite_get_index", -1, s->image_index)

const BuiltinEntry kBackgroundBuiltins[] = {
    {"layer_background_get_id", F_LayerBackgroundGetId, 1},
    {"layer_background_exists", F_LayerBackgroundExists, 2},
    {"layer_background_create", F_LayerBackgroundCreate, 2},
    {"layer_background_destroy", F_LayerBackgroundDestroy, 1},
    {"layer_background_visible", F_LayerBackgroundVisible, 2},
    {"layer_background_change", F_LayerBackgroundSprite, 2},
    {"layer_background_sprite", F_LayerBackgroundSprite, 2},
    {"layer_background_htiled", F_LayerBackgroundHTiled, 2},
    {"layer_background_vtiled", F_LayerBackgroundVTiled, 2},
    {"layer_background_stretch", F_LayerBackgroundStretch, 2},
    {"layer_background_yscale", F_LayerBackgroundYScale, 2},
    {"layer_background_xscale", F_LayerBackgroundXScale, 2},
    {"layer_background_blend", F_LayerBackgroundBlend, 2},
    {"layer_background_alpha", F_LayerBackgroundAlpha, 2},
    {"layer_background_index", F_LayerBackgroundIndex, 2},
    {"layer_background_speed", F_LayerBackgroundSpeed, 2},
    {"layer_background_get_visible", F_LayerBackgroundGetVisible, 1},
    {"layer_background_get_sprite", F_LayerBackgroundGetSprite, 1},
    {"layer_background_get_htiled", F_LayerBackgroundGetHTiled, 1},
    {"layer_background_get_vtiled", F_LayerBackgroundGetVTiled, 1},
    {"layer_background_get_stretch", F_LayerBackgroundGetStretch, 1},
    {"layer_background_get_yscale", F_LayerBackgroundGetYScale, 1},
    {"layer_background_get_xscale", F_LayerBackgroundGetXScale, 1},
    {"layer_background_get_blend", F_LayerBackgroundGetBlend, 1},
    {"layer_background_get_alpha", F_LayerBackgroundGetAlpha, 1},
    {"layer_background_get_index", F_LayerBackgroundGetIndex, 1},
    {"layer_background_get_speed", F_LayerBackgroundGetSpeed, 1},
};

const BuiltinEntry kSpriteBuiltins[] = {
    {"layer_sprite_get_id", F_LayerSpriteGetId, 2},
    {"layer_sprite_exists", F_LayerSpriteExists, 2},
    {"layer_sprite_create", F_LayerSpriteCreate, 4},
    {"layer_sprite_destroy", F_LayerSpriteDestroy, 1},
    {"layer_sprite_change", F_LayerSpriteChange, 2},
    {"layer_sprite_index", F_LayerSpriteIndex, 2},
    {"layer_sprite_speed", F_LayerSpriteSpeed, 2},
    {"layer_sprite_xscale", F_LayerSpriteXScale, 2},
    {"layer_sprite_yscale", F_LayerSpriteYScale, 2},
    {"layer_sprite_angle", F_LayerSpriteAngle, 2},
    {"layer_sprite_blend", F_LayerSpriteBlend, 2},
    {"layer_sprite_alpha", F_LayerSpriteAlpha, 2},
    {"layer_sprite_x", F_LayerSpriteX, 2},
    {"layer_sprite_y", F_LayerSpriteY, 2},
    {"layer_sprite_get_sprite", F_LayerSpriteGetSprite, 1},
    {"layer_sprite_get_index", F_LayerSpriteGetIndex, 1},
    {"layer_sprite_get_speed", F_LayerSpriteGetSpeed, 1},
    {"layer_sprite_get_xscale", F_LayerSpriteGetXScale, 1},
    {"layer_sprite_get_yscale", F_LayerSpriteGetYScale, 1},
    {"layer_sprite_get_angle", F_LayerSpriteGetAngle, 1},
    {"layer_sprite_get_blend", F_LayerSpriteGetBlend, 1},
    {"layer_sprite_get_alpha", F_LayerSpriteGetAlpha, 1},
    {"layer_sprite_get_x", F_LayerSpriteGetX, 1},
    {"layer_sprite_get_y", F_LayerSpriteGetY, 1},
};

const BuiltinEntry kTilemapBuiltins[] = {
    {"layer_tilemap_get_id", F_LayerTilemapGetId, 1},
    {"layer_tilemap_exists", F_LayerTilemapExists, 2},
    {"layer_tilemap_create", F_LayerTilemapCreate, 6},
    {"layer_tilemap_destroy", F_LayerTilemapDestroy, 1},
    {"tilemap_tileset", F_TilemapTileset, 2},
    {"tilemap_x", F_TilemapX, 2},
    {"tilemap_y", F_TilemapY, 2},
    {"tilemap_set", F_TilemapSet, 4},
    {"tilemap_set_at_pixel", F_TilemapSetAtPixel, 4},
    {"tilemap_get_tileset", F_TilemapGetTileset, 1},
    {"tilemap_get_tile_width", F_TilemapGetTileWidth, 1},
    {"tilemap_get_tile_height", F_TilemapGetTileHeight, 1},
    {"tilemap_get_width", F_TilemapGetWidth, 1},
    {"tilemap_get_height", F_TilemapGetHeight, 1},
    {"tilemap_set_width", F_TilemapSetWidth, 2},
    {"tilemap_set_height", F_TilemapSetHeight, 2},
    {"tilemap_get_x", F_TilemapGetX, 1},
    {"tilemap_get_y", F_TilemapGetY, 1},
    {"tilemap_get", F_TilemapGet, 3},
    {"tilemap_get_at_pixel", F_TilemapGetAtPixel, 3},
    {"tilemap_get_cell_x_at_pixel", F_TilemapGetCellXAtPixel, 3},
    {"tilemap_get_cell_y_at_pixel", F_TilemapGetCellYAtPixel, 3},
    {"tilemap_clear", F_TilemapClear, 2},
    {"draw_tilemap", F_DrawTilemap, 3},
    {"draw_tile", F_DrawTile, 5},
    {"tilemap_set_global_mask", F_TilemapSetGlobalMask, 1},
    {"tilemap_get_global_mask", F_TilemapGetGlobalMask, 0},
    {"tilemap_set_mask", F_TilemapSetMask, 2},
    {"tilemap_get_mask", F_TilemapGetMask, 1},
    {"tilemap_get_frame", F_TilemapGetFrame, 1},
    {"tile_set_empty", F_TileSetEmpty, 1},
    {"tile_set_index", F_TileSetIndex, 2},
    {"tile_set_flip", F_TileSetFlip, 2},
    {"tile_set_mirror", F_TileSetMirror, 2},
    {"tile_set_rotate", F_TileSetRotate, 2},
    {"tile_get_empty", F_TileGetEmpty, 1},
    {"tile_get_index", F_TileGetIndex, 1},
    {"tile_get_flip", F_TileGetFlip, 1},
    {"tile_get_mirror", F_TileGetMirror, 1},
    {"tile_get_rotate", F_TileGetRotate, 1},
};

const BuiltinEntry kTileElementBuiltins[] = {
    {"layer_tile_alpha", F_LayerTileAlpha, 2},
    {"layer_tile_blend", F_LayerTileBlend, 2},
    {"layer_tile_change", F_LayerTileChange, 2},
    {"layer_tile_create", F_LayerTileCreate, 8},
    {"layer_tile_destroy", F_LayerTileDestroy, 1},
    {"layer_tile_exists", F_LayerTileExists, -1},
    {"layer_tile_region", F_LayerTileRegion, 5},
    {"layer_tile_visible", F_LayerTileVisible, 2},
    {"layer_tile_x", F_LayerTileX, 2},
    {"layer_tile_y", F_LayerTileY, 2},
    {"layer_tile_xscale", F_LayerTileXScale, 2},
    {"layer_tile_yscale", F_LayerTileYScale, 2},
    {"layer_tile_get_alpha", F_LayerTileGetAlpha, 1},
    {"layer_tile_get_blend", F_LayerTileGetBlend, 1},
    {"layer_tile_get_region", F_LayerTileGetRegion, 1},
    {"layer_tile_get_sprite", F_LayerTileGetSprite, 1},
    {"layer_tile_get_visible", F_LayerTileGetVisible, 1},
    {"layer_tile_get_x", F_LayerTileGetX, 1},
    {"layer_tile_get_y", F_LayerTileGetY, 1},
    {"layer_tile_get_xscale", F_LayerTileGetXScale, 1},
    {"layer_tile_get_yscale", F_LayerTileGetYScale, 1},
};

}  // namespace

void RoomElements_RegisterBuiltins() {
    Function_AddTable(kBackgroundBuiltins);
    Function_AddTable(kSpriteBuiltins);
    Function_AddTable(kTilemapBuiltins);
    Function_AddTable(kTileElementBuiltins);
}
