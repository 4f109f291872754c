#include "runtime/sprites/Sprite_PageEntry.h"

#include <cmath>
#include <cstring>

#include "runtime/graphics/DrawState.h"
#include "runtime/graphics/VertexBatch.h"

namespace {

constexpr int64_t MAX_TILES = 1 << 16;

TexturePageEntry* Entry(const void* p) { return (TexturePageEntry*)const_cast<void*>(p); }

}  // namespace

SpritePageEntry PageEntry_Read(const void* p) {
    SpritePageEntry e{};
    if (p) std::memcpy(&e, p, sizeof e);
    return e;
}

int32_t SpriteTexture_CreateFromPixels(const uint32_t* pixels, int32_t width, int32_t height) {
    if (!pixels || width <= 0 || height <= 0) return -1;
    return Texture_CreateFromData(width, height, pixels, (uint32_t)width * (uint32_t)height * 4);
}

TexturePage* SpriteTexture_Page(int32_t index) {
    if (index < 0) return nullptr;
    TexturePage* p = Texture_GetForDraw(index);
    return (p && p->gpuTexture) ? p : nullptr;
}

void SpriteTexture_Free(int32_t index) {
    if (index < 0 || !Texture_Lookup(index)) return;
    VertexBatch_Flush();  // the batch may still show it
    Texture_Free(index);
}

uint32_t DrawState_Colour() { return Graphics_GetColour() & 0xFFFFFFu; }
float DrawState_Alpha() { return Graphics_GetAlpha(); }
float DrawState_Depth() { return g_TextureServices.drawDepth ? g_TextureServices.drawDepth() : 0.0f; }

uint32_t DrawColour_Word(uint32_t colour, float alpha) {
    double a = std::trunc((double)alpha * 255.0);
    uint32_t byte = !(a > 0) ? 0u : a >= 255 ? 255u : (uint32_t)a;
    return (colour & 0xFFFFFFu) | (byte << 24);
}

bool Quad_Emit(GPUTexture* texture, const float c[8], float u0, float v0, float u1, float v1,
               const uint32_t colours[4]) {
    auto* v = (Vertex24*)VertexBatch_AllocQuads(texture, 24, 1);
    if (!v) return false;
    const float z = DrawState_Depth();
    v[0] = {u0, v0, colours[0], c[0], c[1], z};
    v[1] = {u1, v0, colours[1], c[2], c[3], z};
    v[2] = {u1, v1, colours[2], c[4], c[5], z};
    v[3] = {u0, v1, colours[3], c[6], c[7], z};
    return true;
}

bool PageEntry_DrawTransformed(const void* entry, float xOrigin, float yOrigin, float x, float y, float xScale,
                               float yScale, float angle, uint32_t colour, float alpha) {
    return entry && TexturePageEntry_DrawTransformed(Entry(entry), xOrigin, yOrigin, x, y, xScale, yScale, angle,
                                                     colour, alpha);
}

bool PageEntry_DrawGeneral(const void* entry, float left, float top, float width, float height, float x, float y,
                           float xScale, float yScale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                           uint32_t c4, float alpha) {
    return entry && TexturePageEntry_DrawGeneral(Entry(entry), left, top, width, height, x, y, xScale, yScale, angle,
                                                 c1, c2, c3, c4, alpha);
}

bool PageEntry_DrawCorners(const void* entry, const float c[8], uint32_t colour, float alpha) {
    return entry && TexturePageEntry_DrawCorners(Entry(entry), c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], colour,
                                                 alpha);
}

bool PageEntry_DrawTiled(const void* entry, float xOrigin, float yOrigin, float x, float y, float xScale,
                         float yScale, bool tileH, bool tileV, float areaLeft, float areaTop, float areaWidth,
                         float areaHeight, uint32_t colour, float alpha) {
    const SpritePageEntry e = PageEntry_Read(entry);
    if (!entry) return false;
    const double stepX = std::fabs((double)e.boundingWidth * xScale);
    const double stepY = std::fabs((double)e.boundingHeight * yScale);
    if (!(stepX > 1e-4) || !(stepY > 1e-4)) return true;  // an image of no size covers nothing
    double x0 = x, y0 = y;
    int64_t columns = 1, rows = 1;
    const double ox = (double)xOrigin * xScale, oy = (double)yOrigin * yScale;
    if (tileH) {
        // The first copy whose left edge is at or left of the area's.
        x0 = x - std::ceil((x - ox - areaLeft) / stepX) * stepX;
        columns = (int64_t)std::ceil((areaLeft + areaWidth - (x0 - ox)) / stepX);
    }
    if (tileV) {
        y0 = y - std::ceil((y - oy - areaTop) / stepY) * stepY;
        rows = (int64_t)std::ceil((areaTop + areaHeight - (y0 - oy)) / stepY);
    }
    if (columns < 1) columns = 1;
    if (rows < 1) rows = 1;
    if (columns * rows > MAX_TILES) return true;
    bool ok = true;
    for (int64_t r = 0; r < rows; ++r)
        for (int64_t col = 0; col < columns; ++col)
            ok = PageEntry_DrawTransformed(entry, xOrigin, yOrigin, (float)(x0 + col * stepX), (float)(y0 + r * stepY),
                                           xScale, yScale, 0, colour, alpha) &&
                 ok;
    return ok;
}
