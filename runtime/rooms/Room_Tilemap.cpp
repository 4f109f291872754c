// Tile words, tileset images, the tilemap cell store and tilemap drawing.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/sprites/Background_Class.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/rooms/Room_Elements.h"
#include "runtime/sprites/Sprite_PageEntry.h"

// ---- Tilesets ------------------------------------------------------------------

uint32_t Tileset_ImageTile(const CBackground* tileset, uint32_t tileIndex, int32_t frame) {
    if (!tileset || !tileset->tileIds || tileset->framesPerTile <= 0 || tileset->columns <= 0) return 0;
    if (tileIndex >= (uint32_t)tileset->tileCount) return 0;  // past the frame table
    frame %= tileset->framesPerTile;
    if (frame < 0) frame += tileset->framesPerTile;
    uint32_t k;
    std::memcpy(&k, tileset->tileIds + ((size_t)tileIndex * (size_t)tileset->framesPerTile + (size_t)frame) * 4, 4);
    return k;
}

TilesetImageKind Tileset_GetImage(const CBackground* tileset, TilesetImage* out) {
    *out = TilesetImage();
    if (!tileset || tileset->tileWidth <= 0 || tileset->tileHeight <= 0 || tileset->columns <= 0)
        return TILESET_IMAGE_NONE;
    if (!tileset->entry) {
        // A background without an entry draws from its own whole texture.
        if (tileset->texture < 0 || tileset->width <= 0 || tileset->height <= 0) return TILESET_IMAGE_NONE;
        TexturePage* page = Texture_GetForDraw(tileset->texture);
        if (!page) return TILESET_IMAGE_NONE;
        out->texture = page->gpuTexture;
        out->uPerPixel = 1.0f / (float)tileset->width;
        out->vPerPixel = 1.0f / (float)tileset->height;
        return TILESET_IMAGE_UNTRIMMED;
    }
    TexturePageEntry e = PageEntry_Read(tileset->entry);
    out->entry = e;
    if (e.boundingWidth <= 0 || e.boundingHeight <= 0) return TILESET_IMAGE_NONE;
    if (e.targetX != 0 || e.targetY != 0 || e.targetWidth != e.boundingWidth || e.targetHeight != e.boundingHeight)
        return TILESET_IMAGE_TRIMMED;
    TexturePage* page = Texture_GetForDraw(e.pageIndex);
    if (!page) return TILESET_IMAGE_NONE;
    out->texture = page->gpuTexture;
    out->uPerPixel = page->texelWidth * ((float)e.sourceWidth / (float)e.boundingWidth);
    out->vPerPixel = page->texelHeight * ((float)e.sourceHeight / (float)e.boundingHeight);
    out->uOffset = (float)e.sourceX * page->texelWidth;
    out->vOffset = (float)e.sourceY * page->texelHeight;
    return TILESET_IMAGE_UNTRIMMED;
}

void Tileset_TileUVs(const CBackground* ts, const TilesetImage& image, uint32_t imageTile, float uv[4]) {
    const uint32_t columns = (uint32_t)ts->columns;
    const float cellW = (float)(2 * ts->borderX + ts->tileWidth), cellH = (float)(2 * ts->borderY + ts->tileHeight);
    uv[0] = (float)(imageTile % columns) * cellW * image.uPerPixel + (float)ts->borderX * image.uPerPixel +
            image.uOffset;
    uv[1] = (float)(imageTile / columns) * cellH * image.vPerPixel + (float)ts->borderY * image.vPerPixel +
            image.vOffset;
    uv[2] = uv[0] + (float)ts->tileWidth * image.uPerPixel;
    uv[3] = uv[1] + (float)ts->tileHeight * image.vPerPixel;
}

void Tile_WriteQuad(Vertex24* v, float x1, float y1, float x2, float y2, float z, const float uv[4], uint32_t word,
                    uint32_t colour) {
    float uL = uv[0], vT = uv[1], uR = uv[2], vB = uv[3];
    if (word & TILE_MIRROR) std::swap(uL, uR);
    if (word & TILE_FLIP) std::swap(vT, vB);
    // Corner texture coordinates: top-left, top-right, bottom-left, bottom-right.
    float cu[4], cv[4];
    if (word & TILE_ROTATE) {
        cu[0] = uL, cv[0] = vB;
        cu[1] = uL, cv[1] = vT;
        cu[2] = uR, cv[2] = vB;
        cu[3] = uR, cv[3] = vT;
    } else {
        cu[0] = uL, cv[0] = vT;
        cu[1] = uR, cv[1] = vT;
        cu[2] = uL, cv[2] = vB;
        cu[3] = uR, cv[3] = vB;
    }
    const Vertex24 tl{cu[0], cv[0], colour, x1, y1, z}, tr{cu[1], cv[1], colour, x2, y1, z},
        bl{cu[2], cv[2], colour, x1, y2, z}, br{cu[3], cv[3], colour, x2, y2, z};
    v[0] = bl, v[1] = tl, v[2] = tr, v[3] = br;
}

// The part drawing takes the rectangle in pixels of the uncropped image and
// itself accounts for the crop and for a page stored at another scale.
void Tileset_DrawTrimmedTile(CBackground* ts, const TexturePageEntry& entry, uint32_t imageTile, uint32_t word,
                             float x, float y, uint32_t colour, float alpha) {
    (void)entry;
    const uint32_t columns = (uint32_t)ts->columns;
    const float mirror = (word & TILE_MIRROR) ? 1.0f : 0.0f, flip = (word & TILE_FLIP) ? 1.0f : 0.0f;
    const bool rotate = (word & TILE_ROTATE) != 0;
    const float tw = (float)ts->tileWidth, th = (float)ts->tileHeight;
    const float left = (float)(imageTile % columns) * (float)(2 * ts->borderX + ts->tileWidth) + (float)ts->borderX;
    const float top = (float)(imageTile / columns) * (float)(2 * ts->borderY + ts->tileHeight) + (float)ts->borderY;
    // Offsets that keep the turned or mirrored tile inside its cell.
    const float ox = rotate ? th * (1 - flip) : tw * mirror;
    const float oy = rotate ? tw * mirror : th * flip;
    ts->DrawGeneral(left, top, tw, th, x + ox, y + oy, 1 - 2 * mirror, 1 - 2 * flip, rotate ? -90.0f : 0.0f, colour,
                    colour, colour, colour, alpha);
}

float Tileset_AdvanceFrame(const CBackground* tileset, float frame, double fps) {
    if (!tileset || tileset->frameTime <= 0 || fps <= 0 || tileset->framesPerTile <= 0) return frame;
    frame += (float)(1000000.0 / (double)tileset->frameTime / fps);
    return std::fmod(frame, (float)tileset->framesPerTile);
}

// ---- The cell store --------------------------------------------------------------

bool TilemapCells_Get(const uint32_t* cells, int32_t width, int32_t height, int32_t x, int32_t y, uint32_t* out) {
    if (!cells || x < 0 || y < 0 || x >= width || y >= height) return false;
    *out = cells[(size_t)y * (size_t)width + (size_t)x];
    return true;
}

bool TilemapCells_Set(uint32_t* cells, int32_t width, int32_t height, int32_t x, int32_t y, uint32_t word) {
    if (!cells || x < 0 || y < 0 || x >= width || y >= height) return false;
    cells[(size_t)y * (size_t)width + (size_t)x] = word;
    return true;
}

bool Tilemap_PointToCell(float originX, float originY, int32_t tileWidth, int32_t tileHeight, int32_t width,
                         int32_t height, float x, float y, int32_t* column, int32_t* row) {
    if (tileWidth <= 0 || tileHeight <= 0 || width <= 0 || height <= 0) return false;
    const float dx = x - originX, dy = y - originY;
    if (!(dx >= 0) || !(dy >= 0) || dx >= (float)tileWidth * (float)width || dy >= (float)tileHeight * (float)height)
        return false;
    int32_t c = (int32_t)std::floor(dx * (1.0f / (float)tileWidth));
    int32_t r = (int32_t)std::floor(dy * (1.0f / (float)tileHeight));
    // Rounding of the reciprocal may land one past the last cell.
    *column = std::clamp(c, 0, width - 1);
    *row = std::clamp(r, 0, height - 1);
    return true;
}

bool Tilemap_Origin(const TilemapElement* map, float* x, float* y) {
    if (!map || !map->layer) return false;
    *x = map->x + map->layer->x;
    *y = map->y + map->layer->y;
    return true;
}

// ---- Drawing ------------------------------------------------------------------------

namespace {

// v truncated towards zero and limited to lo..hi (NaN gives lo).
int32_t TruncClamped(float v, int32_t lo, int32_t hi) {
    if (!(v > (float)lo)) return lo;
    if (v >= (float)hi) return hi;
    return (int32_t)v;
}

}  // namespace

void Tilemap_DrawCells(const TilemapDrawArgs& a) {
    CBackground* ts = Background_GetByIndex(a.tileset);
    if (!ts || !a.cells || a.width <= 0 || a.height <= 0) return;
    TilesetImage image;
    const TilesetImageKind kind = Tileset_GetImage(ts, &image);
    if (kind == TILESET_IMAGE_NONE) return;
    const uint32_t mask = a.mask & g_TilemapGlobalMask;
    const int32_t frame = std::fabs(a.frame) < 2e9f ? (int32_t)a.frame : 0;  // NaN: 0
    const int32_t tw = ts->tileWidth, th = ts->tileHeight;

    if (kind == TILESET_IMAGE_TRIMMED) {
        // Cropped images cannot be addressed as a grid of UVs: each tile goes
        // through the part drawing of its background, every cell visited.
        for (int32_t row = 0; row < a.height; ++row)
            for (int32_t col = 0; col < a.width; ++col) {
                const uint32_t word = a.cells[(size_t)row * (size_t)a.width + (size_t)col] & mask;
                const uint32_t k = (word & TILE_INDEX_MASK) ? Tileset_ImageTile(ts, word & TILE_INDEX_MASK, frame) : 0;
                if (k == 0) continue;
                const float x = a.x + (float)col * (float)tw, y = a.y + (float)row * (float)th;
                Tileset_DrawTrimmedTile(ts, image.entry, k, word, x, y, 0xFFFFFF, 1.0f);
            }
        return;
    }

    // Truncated as integers, but kept in range first: positions and views
    // far outside the int range select no cells rather than wrap.
    const float ix = std::trunc(std::clamp(a.x, -2e9f, 2e9f)), iy = std::trunc(std::clamp(a.y, -2e9f, 2e9f));
    const int32_t col0 = TruncClamped((a.viewX1 - ix) / (float)tw, 0, a.width);
    const int32_t col1 = TruncClamped((a.viewX2 - ix + (float)tw) / (float)tw, 0, a.width);
    const int32_t row0 = TruncClamped((a.viewY1 - iy) / (float)th, 0, a.height);
    const int32_t row1 = TruncClamped((a.viewY2 - iy + (float)th) / (float)th, 0, a.height);
    if (col0 >= col1 || row0 >= row1) return;
    const int64_t visible = (int64_t)(col1 - col0) * (int64_t)(row1 - row0);
    const int64_t chunkLimit = VertexBatch_MaxQuads();

    Vertex24* out = nullptr;
    int64_t reserved = 0, visited = 0;
    float uv[4];
    for (int32_t row = row0; row < row1; ++row)
        for (int32_t col = col0; col < col1; ++col, ++visited) {
            const uint32_t word = a.cells[(size_t)row * (size_t)a.width + (size_t)col] & mask;
            if ((word & TILE_INDEX_MASK) == 0) continue;
            const uint32_t k = Tileset_ImageTile(ts, word & TILE_INDEX_MASK, frame);
            if (k == 0) continue;
            if (reserved == 0) {
                // Reserved only once a tile is known to draw, so an empty map
                // leaves the open batch untouched.
                reserved = std::min(visible - visited, chunkLimit);
                out = (Vertex24*)VertexBatch_AllocQuads(image.texture, 24, (uint32_t)reserved);
            }
            Tileset_TileUVs(ts, image, k, uv);
            const float x1 = a.x + (float)col * (float)tw, y1 = a.y + (float)row * (float)th;
            Tile_WriteQuad(out, x1, y1, x1 + (float)tw, y1 + (float)th, a.depth, uv, word, 0xFFFFFFFF);
            out += 4;
            --reserved;
        }
    if (reserved > 0) VertexBatch_Unalloc((uint32_t)(reserved * 4));
}

bool Tile_DrawWord(int32_t tileset, uint32_t tiledata, int32_t frame, float x, float y, float depth, uint32_t colour,
                   float alpha) {
    CBackground* ts = Background_GetByIndex(tileset);
    if (!ts) return false;
    const uint32_t word = tiledata & g_TilemapGlobalMask;
    const uint32_t index = word & TILE_INDEX_MASK;
    if (index == 0) return true;
    const uint32_t k = Tileset_ImageTile(ts, index, frame);
    if (k == 0) return true;
    TilesetImage image;
    switch (Tileset_GetImage(ts, &image)) {
        case TILESET_IMAGE_NONE:
            return true;
        case TILESET_IMAGE_TRIMMED:
            Tileset_DrawTrimmedTile(ts, image.entry, k, word, x, y, colour & 0xFFFFFF, alpha);
            return true;
        case TILESET_IMAGE_UNTRIMMED:
            break;
    }
    float uv[4];
    Tileset_TileUVs(ts, image, k, uv);
    auto* v = (Vertex24*)VertexBatch_AllocQuads(image.texture, 24, 1);
    Tile_WriteQuad(v, x, y, x + (float)ts->tileWidth, y + (float)ts->tileHeight, depth, uv, word,
                   DrawColour_Word(colour & 0xFFFFFF, alpha));
    return true;
}
