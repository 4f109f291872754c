// Nine-slice drawing: a frame cut into a 3 x 3 grid and drawn at any size.
#include <cmath>
#include <vector>

#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/core/Console.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/graphics/ResourceConsole.h"
#include "runtime/sprites/Sprite_Draw.h"

namespace {

constexpr float DEG_TO_RAD = 3.1415927f / 180.0f;

struct Lines {
    float src[4];  // source x (or y) lines in frame pixels
    float dst[4];  // destination lines, unsigned
};

// The slice lines along one axis for source size n, slices a (near) and b
// (far) and target size t (unsigned).
Lines SliceLines(float n, float a, float b, float t) {
    float mid;
    float A = a, B = b;
    if (A > t) {
        A = t;
        B = 0;
        mid = 0;
    } else if (A + B > t) {
        B = t - A;
        mid = 0;
    } else {
        float m = n - a - b;
        mid = m > 0 ? (t - A - B) / m : 0;
    }
    const float M = n - a - b;
    return Lines{{0, A, A + M, A + M + B}, {0, A, A + M * mid, A + M * mid + B}};
}

// Geometry under construction: positions (signed, relative to the target's
// top-left) and texture coordinates, four corners a quad of the vertex batch:
// top-left, top-right, bottom-right, bottom-left.
struct Geometry {
    std::vector<float>* pos;
    std::vector<float>* tex;
    SpritePageEntry entry;
    float texelW, texelH;
    float signX, signY;

    // One quad from destination (x0, y0)-(x1, y1) showing source (u0, v0)-(u1, v1)
    // (frame pixels, reversed for a mirrored copy), clipped to the stored
    // rectangle of the frame.
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
        float t0x = 0, t1x = 1, t0y = 0, t1y = 1;
        if (!Clip(u0, u1, entry.targetX, entry.targetX + entry.targetWidth, &t0x, &t1x)) return;
        if (!Clip(v0, v1, entry.targetY, entry.targetY + entry.targetHeight, &t0y, &t1y)) return;
        auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
        const float X0 = lerp(x0, x1, t0x), X1 = lerp(x0, x1, t1x), Y0 = lerp(y0, y1, t0y), Y1 = lerp(y0, y1, t1y);
        const float U0 = (lerp(u0, u1, t0x) - entry.targetX + entry.sourceX) * texelW;
        const float U1 = (lerp(u0, u1, t1x) - entry.targetX + entry.sourceX) * texelW;
        const float V0 = (lerp(v0, v1, t0y) - entry.targetY + entry.sourceY) * texelH;
        const float V1 = (lerp(v0, v1, t1y) - entry.targetY + entry.sourceY) * texelH;
        const float px[4] = {X0, X1, X1, X0}, py[4] = {Y0, Y0, Y1, Y1};
        const float tu[4] = {U0, U1, U1, U0}, tv[4] = {V0, V0, V1, V1};
        for (int i = 0; i < 4; ++i) {
            pos->push_back(px[i] * signX);
            pos->push_back(py[i] * signY);
            tex->push_back(tu[i]);
            tex->push_back(tv[i]);
        }
    }

    // The parameter range of a..b that lies inside lo..hi; false when none.
    static bool Clip(float a, float b, float lo, float hi, float* t0, float* t1) {
        if (a == b) return a >= lo && a < hi;
        float ta = (lo - a) / (b - a), tb = (hi - a) / (b - a);
        if (ta > tb) std::swap(ta, tb);
        *t0 = std::fmax(0.0f, ta);
        *t1 = std::fmin(1.0f, tb);
        return *t1 - *t0 > 1e-6f;
    }
};

// Copies of a source cell repeated over a destination cell, the last copy in
// each direction cut at the edge; mirrored copies flip every odd column and row.
void Tiles(Geometry& g, float sx0, float sy0, float sx1, float sy1, float dx0, float dy0, float dx1, float dy1,
           bool mirror) {
    const float sw = sx1 - sx0, sh = sy1 - sy0;
    const int64_t cols = (int64_t)std::ceil((dx1 - dx0) / sw), rows = (int64_t)std::ceil((dy1 - dy0) / sh);
    if (cols * rows > (1 << 16)) return;  // a one-pixel cell over a huge target would never end
    for (int64_t r = 0; r < rows; ++r)
        for (int64_t c = 0; c < cols; ++c) {
            float x0 = dx0 + c * sw, y0 = dy0 + r * sh;
            float x1 = std::fmin(x0 + sw, dx1), y1 = std::fmin(y0 + sh, dy1);
            float cutX = (x1 - x0) / sw, cutY = (y1 - y0) / sh;
            float u0 = sx0, u1 = sx0 + sw * cutX, v0 = sy0, v1 = sy0 + sh * cutY;
            if (mirror && (c & 1)) u0 = sx1, u1 = sx1 - sw * cutX;
            if (mirror && (r & 1)) v0 = sy1, v1 = sy1 - sh * cutY;
            g.Quad(x0, y0, x1, y1, u0, v0, u1, v1);
        }
}

bool FrameGeometry(CNineSliceData& n, CSprite* sprite, int32_t frame, float tw, float th, bool stretchOnly,
                   std::vector<float>* pos, std::vector<float>* tex, GPUTexture** texture) {
    SpritePageEntry e;
    if (!Sprite_FrameEntry(sprite, frame, &e)) return false;
    TexturePage* page = SpriteTexture_Page(e.pageIndex);
    if (!page) return false;
    GPUTexture* t = page->gpuTexture;
    if (e.targetWidth == 0) e.targetWidth = 1;
    if (e.targetHeight == 0) e.targetHeight = 1;
    *texture = t;
    Geometry g{pos, tex, e, page->texelWidth, page->texelHeight, tw < 0 ? -1.0f : 1.0f, th < 0 ? -1.0f : 1.0f};
    const Lines lx = SliceLines((float)sprite->width, (float)n.left, (float)n.right, std::fabs(tw));
    const Lines ly = SliceLines((float)sprite->height, (float)n.top, (float)n.bottom, std::fabs(th));
    // Modes by cell, row by row: corners stretch.
    const int32_t modes[3][3] = {{0, n.tileMode[1], 0}, {n.tileMode[0], n.tileMode[4], n.tileMode[2]}, {0, n.tileMode[3], 0}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const float sx0 = lx.src[c], sx1 = lx.src[c + 1], sy0 = ly.src[r], sy1 = ly.src[r + 1];
            const float dx0 = lx.dst[c], dx1 = lx.dst[c + 1], dy0 = ly.dst[r], dy1 = ly.dst[r + 1];
            if (!(sx1 > sx0) || !(sy1 > sy0) || !(dx1 > dx0) || !(dy1 > dy0)) continue;
            const int32_t mode = stretchOnly ? 0 : modes[r][c];
            if (mode == 4) continue;
            if (mode == 0) {
                g.Quad(dx0, dy0, dx1, dy1, sx0, sy0, sx1, sy1);
            } else if (mode == 1 || mode == 2) {
                Tiles(g, sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mode == 2);
            } else {
                // One copy of the source size at the cell's top-left, cut at its edges.
                const float x1 = std::fmin(dx0 + (sx1 - sx0), dx1), y1 = std::fmin(dy0 + (sy1 - sy0), dy1);
                g.Quad(dx0, dy0, x1, y1, sx0, sy0, sx0 + (x1 - dx0), sy0 + (y1 - dy0));
            }
        }
    return true;
}

bool Submit(GPUTexture* texture, const std::vector<float>& pos, const std::vector<float>& tex, float x, float y,
            float offX, float offY, float angle, uint32_t colour, float alpha) {
    const uint32_t word = DrawColour_Word(colour, alpha);
    const float a = angle * DEG_TO_RAD, s = std::sin(a), c = std::cos(a);
    const bool turn = std::fabs(angle) >= 0.0001f;
    const float z = DrawState_Depth();
    const size_t total = pos.size() / 2 / 4 * 4;
    const size_t run = (size_t)VertexBatch_MaxQuads() * 4;
    for (size_t start = 0; start < total; start += run) {
        const size_t n = std::min(run, total - start);
        auto* v = (Vertex24*)VertexBatch_AllocQuads(texture, 24, (uint32_t)(n / 4));
        if (!v) return false;
        for (size_t i = 0; i < n; ++i) {
            const float px = pos[(start + i) * 2] - offX, py = pos[(start + i) * 2 + 1] - offY;
            float X = px, Y = py;
            if (turn) {
                X = c * px + s * py;
                Y = -s * px + c * py;
            }
            v[i] = Vertex24{tex[(start + i) * 2], tex[(start + i) * 2 + 1], word, x + X, y + Y, z};
        }
    }
    return true;
}

}  // namespace

void CNineSliceData::SetTileModes(const int32_t modes[5]) {
    for (int i = 0; i < 5; ++i) {
        int32_t m = modes[i];
        if (m < 0 || m > 4) {
            ResourceConsole_Debug("Invalid mode (%d) passed to tilemode property in nineslice, defaulting to stretch mode\n", m);
            m = 0;
        }
        tileMode[i] = m;
    }
    dirty = true;
}

void CNineSliceData::AddVertex(float x, float y, float u, float v) {
    positions.push_back(x);
    positions.push_back(y);
    texCoords.push_back(u);
    texCoords.push_back(v);
}

bool CNineSliceData::Draw(float x, float y, float tw, float th, float angle, uint32_t colour, float alpha,
                          int32_t frame, CSprite* sprite, bool ignoreOrigin) {
    if (!sprite || sprite->frameCount <= 0 || sprite->width <= 0 || sprite->height <= 0) return false;
    bool tiled = false;
    for (int32_t m : tileMode) tiled |= m != 0;
    if (tiled) {
        frame = sprite->WrapFrame(frame);
        if (dirty || cachedWidth != tw || cachedHeight != th || cachedFrame != frame ||
            cachedSpriteIndex != sprite->spriteIndex)
            BuildTiled(tw, th, frame, sprite);
        return DrawCached(x, y, angle, colour, alpha, sprite, ignoreOrigin);
    }
    std::vector<float> pos, tex;
    GPUTexture* texture = nullptr;
    if (!FrameGeometry(*this, sprite, sprite->WrapFrame(frame), tw, th, true, &pos, &tex, &texture)) return false;
    float offX = 0, offY = 0;
    if (!ignoreOrigin) {
        offX = tw / (float)sprite->width * (float)sprite->xOrigin;
        offY = th / (float)sprite->height * (float)sprite->yOrigin;
    }
    return Submit(texture, pos, tex, x, y, offX, offY, angle, colour, alpha);
}

void CNineSliceData::BuildTiled(float tw, float th, int32_t frame, CSprite* sprite) {
    cachedWidth = tw;
    cachedHeight = th;
    cachedFrame = frame;
    cachedSpriteIndex = sprite->spriteIndex;
    dirty = false;
    positions.clear();
    texCoords.clear();
    ++rebuildCount;
    originOffsetX = sprite->width > 0 ? tw / (float)sprite->width * (float)sprite->xOrigin : 0;
    originOffsetY = sprite->height > 0 ? th / (float)sprite->height * (float)sprite->yOrigin : 0;
    GPUTexture* texture = nullptr;
    FrameGeometry(*this, sprite, frame, tw, th, false, &positions, &texCoords, &texture);
}

bool CNineSliceData::DrawCached(float x, float y, float angle, uint32_t colour, float alpha, CSprite* sprite,
                                bool ignoreOrigin) {
    SpritePageEntry e;
    if (!Sprite_FrameEntry(sprite, cachedFrame, &e)) return false;
    TexturePage* page = SpriteTexture_Page(e.pageIndex);
    if (!page) return false;
    return Submit(page->gpuTexture, positions, texCoords, x, y, ignoreOrigin ? 0 : originOffsetX,
                  ignoreOrigin ? 0 : originOffsetY, angle, colour, alpha);
}
