// Tilemaps, tiles, background and sprite elements: what each of these layer
// element kinds does beyond the common element record of Room_Layers.h.
//
// Tile words. A tilemap cell holds one 32-bit TileData word: bits 0-18 the
// tile index into the tileset (0 is the empty tile, never drawn), bit 28
// mirror (horizontal), bit 29 flip (vertical), bit 30 rotate (90 degrees
// clockwise on screen); bits 19-27 and 31 are kept as stored. Every drawn
// cell is AND-ed with its map's mask and the global mask first.
//
// Tilesets. A tileset is a background (runtime/sprites) cut into a grid of
// `columns` image tiles, each (2 x borderX + tileWidth) by (2 x borderY +
// tileHeight) pixels with the tile itself at (borderX, borderY) inside it.
// Its frame table maps (tile index, animation frame) to the image tile
// drawn, tile index t and frame f at t x framesPerTile + f; image tile 0 is
// never drawn. Lookups outside the table give 0 (nothing drawn), so a cell
// naming a tile past the tileset never reads beyond the table.
//
// Images. An untrimmed image (the background's whole texture, or a page
// entry that was not cropped) is addressed as a grid of UVs and drawn
// straight into the vertex batch; a cropped entry is drawn tile by tile
// through the background's part drawing.
//
// Drawing. Room drawing sets the draw depth (the layer's, or the forced
// depth) and calls the per-kind draw functions below with the rectangle of
// the view being drawn; tilemaps and tiles outside that rectangle are not
// submitted. Everything here runs on the main thread.
#pragma once

#include <cstdint>

#include "runtime/graphics/TexturePage.h"
#include "runtime/rooms/Room_Layers.h"

class CBackground;
class CRoom;
struct GPUTexture;
struct Vertex24;

// ---- Tile words ----------------------------------------------------------------------
inline uint32_t TileData_SetIndex(uint32_t word, uint32_t index) { return (word & ~TILE_INDEX_MASK) | index; }
inline uint32_t TileData_SetBit(uint32_t word, uint32_t bit, bool on) { return on ? (word | bit) : (word & ~bit); }
inline uint32_t TileData_Index(uint32_t word) { return word & TILE_INDEX_MASK; }
inline bool TileData_IsEmpty(uint32_t word) { return (word & TILE_INDEX_MASK) == 0; }

// ---- Tilesets ------------------------------------------------------------------------
// The image tile shown for a tile index at an animation frame (the frame
// wraps into the tileset's frames); 0 for none or outside the table.
uint32_t Tileset_ImageTile(const CBackground* tileset, uint32_t tileIndex, int32_t frame);

enum TilesetImageKind { TILESET_IMAGE_NONE, TILESET_IMAGE_UNTRIMMED, TILESET_IMAGE_TRIMMED };
struct TilesetImage {
    GPUTexture* texture = nullptr;         // untrimmed: the texture the UVs address
    float uPerPixel = 0, vPerPixel = 0;    // untrimmed: texture units per image pixel
    float uOffset = 0, vOffset = 0;        // untrimmed: where the image starts on the texture
    TexturePageEntry entry = {};           // the background's entry (trimmed images draw through it)
};
// How the tileset's image can be drawn now; NONE when it has no usable image
// or no tile grid (tile size or columns not positive).
TilesetImageKind Tileset_GetImage(const CBackground* tileset, TilesetImage* out);
// UVs of an image tile on an untrimmed image: left, top, right, bottom.
void Tileset_TileUVs(const CBackground* tileset, const TilesetImage& image, uint32_t imageTile, float uv[4]);
// The four corners of one tile covering (x1, y1)-(x2, y2), as a quad of the
// vertex batch (bottom-left, top-left, top-right, bottom-right: the triangles
// meet on the diagonal from top-right to bottom-left), with the word's mirror,
// flip and rotate applied to the UVs.
void Tile_WriteQuad(Vertex24* v, float x1, float y1, float x2, float y2, float z, const float uv[4], uint32_t word,
                    uint32_t colour);
// One tile of a cropped image, through CBackground::DrawGeneral, kept inside
// its cell at (x, y) whatever its mirror, flip and rotate.
void Tileset_DrawTrimmedTile(CBackground* tileset, const TexturePageEntry& entry, uint32_t imageTile, uint32_t word,
                             float x, float y, uint32_t colour, float alpha);
// A tilemap frame advanced by one step at the given frame rate, wrapped at
// the tileset's frames per tile; unchanged without animation.
float Tileset_AdvanceFrame(const CBackground* tileset, float frame, double fps);

// ---- Cell store ----------------------------------------------------------------------
// False (nothing read or written) outside 0..width-1, 0..height-1 or without cells.
bool TilemapCells_Get(const uint32_t* cells, int32_t width, int32_t height, int32_t x, int32_t y, uint32_t* out);
bool TilemapCells_Set(uint32_t* cells, int32_t width, int32_t height, int32_t x, int32_t y, uint32_t word);
// The cell under (x, y) of a map whose top-left cell is at the origin; false
// outside the map. The result always lies inside the map.
bool Tilemap_PointToCell(float originX, float originY, int32_t tileWidth, int32_t tileHeight, int32_t width,
                         int32_t height, float x, float y, int32_t* column, int32_t* row);
// Where the map's top-left cell is in the room (its layer's offset added);
// false when the map is not on a layer.
bool Tilemap_Origin(const TilemapElement* map, float* x, float* y);

// ---- Drawing -------------------------------------------------------------------------
// The rectangle of the view being drawn, in room coordinates.
struct ElementViewRect {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct TilemapDrawArgs {
    int32_t tileset = -1;
    const uint32_t* cells = nullptr;
    int32_t width = 0, height = 0;
    float x = 0, y = 0;        // room position of the top-left cell
    float frame = 0;
    uint32_t mask = TILEMAP_DEFAULT_MASK;
    float depth = 0;           // z of the vertices
    float viewX1 = 0, viewY1 = 0, viewX2 = 0, viewY2 = 0;
};
// Draws the visible cells of a tilemap (every cell for cropped images).
void Tilemap_DrawCells(const TilemapDrawArgs& args);
// One tile word at (x, y) with a colour (0xBBGGRR) and alpha; false when the
// tileset does not exist.
bool Tile_DrawWord(int32_t tileset, uint32_t tiledata, int32_t frame, float x, float y, float depth, uint32_t colour,
                   float alpha);

// Per-kind drawing of a layer's elements, called by room drawing after it
// has set the draw depth. `layer` is the element's layer (its offsets move
// what is drawn).
void TilemapElement_Draw(TilemapElement* element, CLayer* layer, const ElementViewRect& view);
void TileElement_Draw(TileElement* element, CLayer* layer, const ElementViewRect& view);
void LegacyTileList_Draw(CLayerOldTilemapElement* element, CLayer* layer, const ElementViewRect& view);
// room: the room being drawn (its size stretches the background); may be null.
void BackgroundElement_Draw(CLayerBackgroundEntry* element, CLayer* layer, CRoom* room, const ElementViewRect& view);
void SpriteElement_Draw(CLayerSpriteElement* element, CLayer* layer);

// ---- Animation -----------------------------------------------------------------------
// One step of the room's layer update for each kind (games of version 2 and
// later only); fps is the game's frame rate (FrameClock_GetFPS).
void TilemapElement_Step(TilemapElement* element, double fps);
void BackgroundElement_Step(CLayerBackgroundEntry* element, double fps);
void SpriteElement_Step(CLayerSpriteElement* element, double fps);
// layer_sprite_index: the frame as given, except that a sprite with its own
// frames track takes it wrapped to that track's keys and moves the head to
// the point of the key it names.
void SpriteElement_SetFrame(CLayerSpriteElement* element, float frame);
// Steps every background, sprite and tilemap element of the room, while
// the layer system is on (the room's per-step layer update).
void Room_StepElementAnimation(CRoom* room, double fps);

// ---- Element creation (the create builtins' bodies) ----------------------------------
// Each returns the new element id, or -1 when room or layer is null. The
// element is set up when the room is the running room.
int32_t BackgroundElement_Create(CRoom* room, CLayer* layer, int32_t sprite);
int32_t SpriteElement_Create(CRoom* room, CLayer* layer, float x, float y, int32_t sprite);
int32_t TileElement_Create(CRoom* room, CLayer* layer, float x, float y, int32_t sprite, int32_t left, int32_t top,
                           int32_t width, int32_t height);
// With a zeroed cell array of width x height words (sizes below 1 become 1).
int32_t TilemapElement_Create(CRoom* room, CLayer* layer, float x, float y, int32_t tileset, int32_t width,
                              int32_t height);

// tilemap_*, tile_*, draw_tile, draw_tilemap, layer_tilemap_*, layer_tile_*,
// layer_background_* and layer_sprite_*.
void RoomElements_RegisterBuiltins();
