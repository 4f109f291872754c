// The texture draw family: pages and page entries as quads of the vertex
// batch (24-byte textured vertices; z is the current draw depth).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/graphics/DrawMark.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/GraphicsUpcalls.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/Shader.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/Transform.h"
#include "runtime/graphics/VertexBatch.h"

namespace {

inline uint32_t AlphaTruncated(float alpha) {
    int a = (int)(alpha * 255.0f);
    return (uint32_t)std::clamp(a, 0, 255);
}

inline uint32_t AlphaRounded(float alpha) {
    float a = std::clamp(alpha * 255.0f, 0.0f, 255.0f);
    return (uint32_t)std::lround(a);
}

inline uint32_t WithAlpha(uint32_t colour, uint32_t alphaByte) { return (alphaByte << 24) | (colour & 0xFFFFFFu); }

inline void Put(Vertex24* v, float x, float y, float z, float u, float w, uint32_t colour) {
    v->u = u;
    v->v = w;
    v->colour = colour;
    v->x = x;
    v->y = y;
    v->z = z;
}

// The sine and cosine of an angle, at once for no turn (most draws).
inline float Sin(float angle) { return angle == 0 ? angle : std::sin(angle); }
inline float Cos(float angle) { return angle == 0 ? 1.0f : std::cos(angle); }

// Offsets (dx, dy) from a pivot, turned by angle (radians) when it is not
// below the threshold.
struct Rotator {
    float px, py, c, s;
    bool turn;
    Rotator(float pivotX, float pivotY, float angle, float threshold)
        : px(pivotX), py(pivotY), c(Cos(angle)), s(Sin(angle)), turn(std::fabs(angle) >= threshold) {}
    void At(float dx, float dy, float* x, float* y) const {
        if (turn) {
            *x = px + c * dx + s * dy;
            *y = py - s * dx + c * dy;
        } else {
            *x = px + dx;
            *y = py + dy;
        }
    }
};

// A quad of the batch's quad kind: top-left, top-right, bottom-right,
// bottom-left, drawn as the triangles top-left, top-right, bottom-right and
// bottom-right, bottom-left, top-left.
void QuadTLTRBR(GPUTexture* t, const float xs[4], const float ys[4], float u0, float v0, float u1, float v1,
                const uint32_t c[4], bool opaque = false) {
    auto* v = (Vertex24*)(opaque ? VertexBatch_AllocOpaqueQuads(t, 24, 1) : VertexBatch_AllocQuads(t, 24, 1));
    float z = g_TextureServices.drawDepth();
    Put(&v[0], xs[0], ys[0], z, u0, v0, c[0]);
    Put(&v[1], xs[1], ys[1], z, u1, v0, c[1]);
    Put(&v[2], xs[2], ys[2], z, u1, v1, c[2]);
    Put(&v[3], xs[3], ys[3], z, u0, v1, c[3]);
}

// Corners of a rectangle of size (w, h) whose top-left is offset (ox, oy)
// from the rotator's pivot.
void Corners(const Rotator& r, float ox, float oy, float w, float h, float xs[4], float ys[4]) {
    r.At(ox, oy, &xs[0], &ys[0]);
    r.At(ox + w, oy, &xs[1], &ys[1]);
    r.At(ox + w, oy + h, &xs[2], &ys[2]);
    r.At(ox, oy + h, &xs[3], &ys[3]);
}

// Whether a fully clear texel of the page drawn now leaves the target as it
// was, so that the page's clear cells need not be drawn: the built-in
// shaders or a user shader whose form keeps clear texels clear; blending on,
// with source factors that are zero for alpha 0 (zero, source alpha,
// saturated source alpha) and destination factors that are one for it (one,
// inverse source alpha), for colour and alpha alike (normal and additive
// blending, not max or subtract); no depth or stencil writes unless the
// built-in alpha test throws the clear texels away; a single mip level and no
// anisotropic filtering (their footprints reach past a texel's ring).
bool ClearTexelsLeaveTarget(const TexturePage* p) {
    const GPUTexture* t = p->gpuTexture;
    if (p->borrowed || !t || !t->cells.Made() || t->cells.width != p->width || t->cells.height != p->height)
        return false;
    if (!t->deviceObjects || t->deviceObjects->levels != 1) return false;
    // A user shader that keeps clear texels clear, but it runs no alpha test.
    bool userShader = g_GraphicsUpcalls.userShaderCurrent();
    if (userShader && (!Shader_Current() || !Shader_Current()->clearStaysClear)) return false;
    const RenderStateManager& r = g_RenderStateManager;
    auto zeroForClear = [](uint32_t f) { return f == 1 || f == 5 || f == 11; };
    auto oneForClear = [](uint32_t f) { return f == 2 || f == 6; };
    if (!r.GetRenderState(RS_ALPHABLENDENABLE) || !zeroForClear(r.GetRenderState(RS_SRCBLEND)) ||
        !zeroForClear(r.GetRenderState(RS_SRCBLENDALPHA)) || !oneForClear(r.GetRenderState(RS_DESTBLEND)) ||
        !oneForClear(r.GetRenderState(RS_DESTBLENDALPHA)))
        return false;
    bool otherWrites = (r.GetRenderState(RS_ZENABLE) && r.GetRenderState(RS_ZWRITEENABLE)) ||
                       r.GetRenderState(RS_STENCILENABLE);
    if (otherWrites && (userShader || !r.GetRenderState(RS_ALPHATESTENABLE))) return false;
    return r.GetSamplerState(0, SS_MIPFILTER) != 2;
}

// Whether the batch's texture stage samples the nearest texel, magnified and
// minified.
bool PointSampled() {
    const int32_t stage = g_VertexBatch.textureStage;
    return g_RenderStateManager.GetSamplerState(stage, SS_MAGFILTER) == 0 &&
           g_RenderStateManager.GetSamplerState(stage, SS_MINFILTER) == 0;
}

// Texels a frame must cover to be copied: a copy ends the batch and costs a
// call of its own, which only a large frame's pixels repay.
constexpr int32_t kCopyMinTexels = 128 * 128;

// Whether the quad xs, ys of sw x sh texels lands so that each of its pixels
// samples the texel it lies in, with that texel's edges on pixel edges:
// texel for pixel, or, point-sampled, each texel on a whole block of pixels
// (a magnified view). Cut along texel edges, its pieces then cover the
// pixels the whole quad does, each pixel sampling the same texel.
bool LandsOnWholeTexels(const float xs[4], const float ys[4], int32_t sw, int32_t sh) {
    int32_t column = 0, row = 0;
    const float z = g_TextureServices.drawDepth();
    if (GPUTexture_QuadLandsTexelForPixel(xs, ys, z, sw, sh, false, &column, &row)) return true;
    return PointSampled() && GPUTexture_QuadLandsOnPixelBlocks(xs, ys, z, sw, sh);
}

// Draws the page rectangle (sx, sy, sw, sh) in texels, mapped axis-aligned
// onto the quad xs, ys (corners top-left, top-right, bottom-right,
// bottom-left of the rectangle; mirrored when a scale is negative), as quads
// over the cells it covers that are not clear: a cell row's adjacent filled
// cells make one run, and a run that spans the same columns as one of the row
// above extends it. The outer edges are the whole quad's own values and an
// inner edge only cuts through clear texels, so every pixel comes out as the
// whole quad would draw it. A large quad at full alpha that lands on whole
// texels (LandsOnWholeTexels) also keeps its wholly opaque cells in runs of
// their own, drawn as opaque quads of the vertex batch: their edges lie on
// pixel edges, so the pieces still cover each pixel once, and an opaque
// piece may be drawn unblended. False (nothing written) when the whole quad
// should be drawn instead: the state makes clear texels count, the colours
// differ by corner, or the cells make one run over the whole quad.
bool DrawFilledCells(TexturePage* p, int32_t sx, int32_t sy, int32_t sw, int32_t sh, const float xs[4],
                     const float ys[4], const uint32_t c[4]) {
    if (sw <= 0 || sh <= 0 || c[1] != c[0] || c[2] != c[0] || c[3] != c[0]) return false;
    if (!ClearTexelsLeaveTarget(p)) return false;
    const TextureCellMask& m = p->gpuTexture->cells;
    if (sx < 0 || sy < 0 || sx + sw > m.width || sy + sh > m.height) return false;
    struct Rect {
        int32_t x0, y0, x1, y1;  // texels, half-open
        uint8_t kind;            // of its cells: 1 filled, 2 wholly opaque
    };
    static std::vector<Rect> rects;  // main thread only
    rects.clear();
    const bool opaqueRuns = (int64_t)sw * sh >= kCopyMinTexels && (c[0] >> 24) == 255 &&
                            p->gpuTexture->width == p->width && p->gpuTexture->height == p->height &&
                            LandsOnWholeTexels(xs, ys, sw, sh);
    auto kindOf = [&](int32_t column, int32_t row) -> uint8_t {
        if (!m.Filled(column, row)) return 0;
        return opaqueRuns && m.Opaque(column, row) ? 2 : 1;
    };
    constexpr int32_t kCell = kTextureCellSize;
    int32_t firstColumn = sx / kCell, lastColumn = (sx + sw - 1) / kCell;
    size_t rowAbove = 0;  // the rects still open from the row above: [rowAbove, size at the row's start)
    for (int32_t row = sy / kCell; row <= (sy + sh - 1) / kCell; ++row) {
        int32_t y0 = std::max(row * kCell, sy), y1 = std::min(row * kCell + kCell, sy + sh);
        size_t rowFirst = rects.size();
        for (int32_t col = firstColumn; col <= lastColumn;) {
            const uint8_t kind = kindOf(col, row);
            if (kind == 0) {
                ++col;
                continue;
            }
            int32_t end = col;
            while (end <= lastColumn && kindOf(end, row) == kind) ++end;
            int32_t x0 = std::max(col * kCell, sx), x1 = std::min(end * kCell, sx + sw);
            col = end;
            bool extended = false;
            for (size_t i = rowAbove; i < rowFirst && !extended; ++i)
                if (rects[i].x0 == x0 && rects[i].x1 == x1 && rects[i].y1 == y0 && rects[i].kind == kind) {
                    rects[i].y1 = y1;
                    extended = true;
                }
            if (!extended) rects.push_back({x0, y0, x1, y1, kind});
        }
        // The runs extended into this row move next to this row's new ones,
        // so that the rects open for the row below are one range again.
        auto open = std::stable_partition(rects.begin() + (ptrdiff_t)rowAbove, rects.begin() + (ptrdiff_t)rowFirst,
                                          [&](const Rect& r) { return r.y1 != y1; });
        rowAbove = (size_t)(open - rects.begin());
    }
    if (rects.size() == 1 && rects[0].x0 == sx && rects[0].y0 == sy && rects[0].x1 == sx + sw &&
        rects[0].y1 == sy + sh)
        return false;
    float kx = (xs[1] - xs[0]) / (float)sw, ky = (ys[3] - ys[0]) / (float)sh;
    auto X = [&](int32_t a) { return a == sx ? xs[0] : a == sx + sw ? xs[1] : xs[0] + (float)(a - sx) * kx; };
    auto Y = [&](int32_t b) { return b == sy ? ys[0] : b == sy + sh ? ys[3] : ys[0] + (float)(b - sy) * ky; };
    float z = g_TextureServices.drawDepth();
    // The filled runs first, then the opaque ones: they cover pixels apart,
    // so their order leaves the picture as it is, and each kind keeps one batch.
    std::stable_partition(rects.begin(), rects.end(), [](const Rect& r) { return r.kind == 1; });
    size_t done = 0;
    while (done < rects.size()) {
        const uint8_t kind = rects[done].kind;
        size_t same = done;
        while (same < rects.size() && rects[same].kind == kind) ++same;
        uint32_t chunk = (uint32_t)std::min<size_t>(same - done, VertexBatch_MaxQuads());
        auto* v = (Vertex24*)(kind == 2 ? VertexBatch_AllocOpaqueQuads(p->gpuTexture, 24, chunk)
                                        : VertexBatch_AllocQuads(p->gpuTexture, 24, chunk));
        for (uint32_t i = 0; i < chunk; ++i, v += 4) {
            const Rect& r = rects[done + i];
            float l = X(r.x0), rt = X(r.x1), t = Y(r.y0), b = Y(r.y1);
            float u0 = r.x0 * p->texelWidth, u1 = r.x1 * p->texelWidth;
            float v0 = r.y0 * p->texelHeight, v1 = r.y1 * p->texelHeight;
            Put(&v[0], l, t, z, u0, v0, c[0]);
            Put(&v[1], rt, t, z, u1, v0, c[0]);
            Put(&v[2], rt, b, z, u1, v1, c[0]);
            Put(&v[3], l, b, z, u0, v1, c[0]);
        }
        done += chunk;
    }
    return true;
}

// Copies the page rectangle (sx, sy, sw, sh) in place of drawing it as the
// quad xs, ys when it is large, its texels are all opaque, it lands texel
// for pixel and its texels reach the target unchanged
// (GPUTexture_CopyForQuad): the page's own texture at its size. False when
// the quad is to be drawn.
bool CopyInPlaceOfDraw(TexturePage* p, int32_t sx, int32_t sy, int32_t sw, int32_t sh, const float xs[4],
                       const float ys[4], const uint32_t c[4]) {
    if ((int64_t)sw * sh < kCopyMinTexels) return false;
    GPUTexture* t = p->gpuTexture;
    if (p->borrowed || !t || t->width != p->width || t->height != p->height) return false;
    const TextureCellMask& m = t->cells;
    if (m.width != p->width || m.height != p->height || !m.AllOpaque(sx, sy, sw, sh)) return false;
    return GPUTexture_CopyForQuad(t, sx, sy, sw, sh, xs, ys, g_TextureServices.drawDepth(), c, true);
}

// Whether the page rectangle (sx, sy, sw, sh) drawn as the quad xs, ys is an
// opaque quad of the vertex batch (VertexBatch_AllocOpaqueQuads): large, at
// full alpha on every corner, its texels all opaque on the page's one level,
// and landing texel for pixel, so that each pixel samples the centre of its
// own opaque texel, or, point-sampled, each texel on a whole block of pixels
// (a magnified view), so that each pixel samples the texel it lies in.
bool OpaqueQuad(const TexturePage* p, int32_t sx, int32_t sy, int32_t sw, int32_t sh, const float xs[4],
                const float ys[4], const uint32_t c[4]) {
    if ((int64_t)sw * sh < kCopyMinTexels) return false;
    for (int32_t i = 0; i < 4; ++i)
        if ((c[i] >> 24) != 255) return false;
    const GPUTexture* t = p->gpuTexture;
    if (p->borrowed || !t || t->width != p->width || t->height != p->height) return false;
    if (!t->deviceObjects || t->deviceObjects->levels != 1) return false;
    const TextureCellMask& m = t->cells;
    if (m.width != p->width || m.height != p->height || !m.AllOpaque(sx, sy, sw, sh)) return false;
    return LandsOnWholeTexels(xs, ys, sw, sh);
}

// The last one-row strip a part draw (TexturePageEntry_DrawPart or
// TexturePageEntry_DrawGeneral) wrote into the batch: a strip of the next row
// may lengthen it instead of making a quad of its own.
// A row strip is an axis-aligned quad one pixel and one texel high, one
// pixel a texel across, its left edge anywhere but near a pixel centre's
// column. Point-sampled on a page of one level, each of its pixels samples
// the texel whose column the pixel centre falls in; the strip of the next
// row, shifted by less than makes a pixel centre cross an edge (the edges
// round to the same pixel centres), covers the same pixels and samples the
// same texels as the first strip lengthened down over it. Under a program
// whose colour follows from the base texel alone, the lengthened strip gives
// every pixel its colour: fewer, taller quads, so a renderer shading blocks
// of pixels shades a block once, not once a row.
struct OpenStrip {
    uint64_t mark = 0;        // g_DrawMark just after it was written (nothing reserved, drawn or changed since)
    const GPUTexture* texture = nullptr;
    uint32_t colour = 0;
    float z = 0, u0 = 0, u1 = 0, v1 = 0;
    double bottom = 0;                    // pixels
    int64_t leftEdge = 0, rightEdge = 0;  // the columns its edges begin (StripEdge)
};
OpenStrip g_OpenStrip;  // main thread only

// The column of pixel centres a strip edge at pixel x begins: false when x
// lies too near a pixel centre for rounding to be sure of it.
bool StripEdge(double x, int64_t* column) {
    double d = x - 0.5, r = std::nearbyint(d);
    if (std::fabs(d - r) < 1.0 / 64 || std::fabs(d) > 1e9) return false;
    *column = (int64_t)std::ceil(d);
    return true;
}

// Where a part's corners land: their pixels, when the transform gives them.
struct PartPixels {
    float z;
    bool placed;
    double c[4], r[4];
};

PartPixels PixelsOfPart(const float xs[4], const float ys[4]) {
    PartPixels px;
    px.z = g_TextureServices.drawDepth();
    px.placed = GPUTexture_PixelsOf(xs, ys, px.z, px.c, px.r);
    return px;
}

// Whether strips of page p may join under the state drawn with now: the
// page's one level, point-sampled, through a program whose colour follows
// from the texel alone, no state change waiting.
bool StripsJoinOn(const TexturePage* p) {
    const GPUTexture* t = p->gpuTexture;
    if (!t || !t->deviceObjects || t->deviceObjects->levels != 1 || g_RenderStateManager.dirtySummary) return false;
    if (!PointSampled()) return false;
    return !g_GraphicsUpcalls.userShaderCurrent() || (Shader_Current() && Shader_Current()->texelOnly);
}

// What is known of StripsJoinOn for a part draw: not yet, or its answer.
enum class JoinState : int8_t { Unknown, No, Yes };

bool Same(double a, double b) { return std::fabs(a - b) < 1e-4; }

// Whether an axis-aligned, unmirrored part (u0, v0, u1, v1 on page p) whose
// left and right edges lie at pixel columns left and right and whose top and
// bottom at pixel rows top and bottom is a row strip drawn where strips may
// join; then *top and *bottom are its rows made whole.
bool RowStripEdges(const TexturePage* p, JoinState state, double left, double right, double* top, double* bottom,
                   float u0, float v0, float u1, float v1) {
    if (!Same((v1 - v0) / p->texelHeight, 1)) return false;  // one texel high: most parts are not
    if (state == JoinState::Unknown ? !StripsJoinOn(p) : state == JoinState::No) return false;
    if (!(right > left)) return false;
    const double rowTop = std::nearbyint(*top);
    if (!Same(*top, rowTop) || !Same(*bottom, rowTop + 1)) return false;
    if (!Same((u1 - u0) / p->texelWidth, right - left)) return false;
    *top = rowTop, *bottom = rowTop + 1;
    return true;
}

// Whether the part (u0, v0, u1, v1 on page p, its corners' pixels px, one
// colour c) is a row strip drawn where strips may join, with its pixel edges.
bool RowStrip(const TexturePage* p, JoinState state, const PartPixels& px, float u0, float v0, float u1, float v1,
              double* left, double* right, double* top, double* bottom) {
    if (!px.placed) return false;
    const double* c = px.c;
    const double* r = px.r;
    // Top-left, top-right, bottom-right, bottom-left: axis-aligned, unmirrored
    // (within what moves no pixel centre or texel, as for copies).
    if (!Same(c[0], c[3]) || !Same(c[1], c[2]) || !Same(r[0], r[1]) || !Same(r[2], r[3])) return false;
    *left = c[0], *right = c[1], *top = r[0], *bottom = r[3];
    return RowStripEdges(p, state, c[0], c[1], top, bottom, u0, v0, u1, v1);
}

// A row strip about to be written: its pixel edges, kept for the next row.
OpenStrip g_Candidate;
bool g_HaveCandidate = false;

// Lengthens the open strip over the row strip (page p, depth z, its pixel
// edges left, right, top and bottom (made whole), bottom corners' y ys[3]
// and ys[2], page rectangle u0, v0, u1, v1, colour c) when it is its next
// row, moving the open strip's bottom vertices (indices bottomLeft,
// bottomRight of its four) down: true when done. Otherwise the strip is the
// candidate for the next row to go on.
bool JoinStrip(const TexturePage* p, float z, double left, double right, double top, double bottom, const float ys[4],
               float u0, float v0, float u1, float v1, uint32_t c, int32_t bottomLeft, int32_t bottomRight) {
    int64_t l1 = 0, r1 = 0;
    if (!StripEdge(left, &l1) || !StripEdge(right, &r1)) return false;
    OpenStrip& open = g_OpenStrip;
    // The mark as the strip left it: it is still the batch's last quad.
    if (open.mark != g_DrawMark || open.texture != p->gpuTexture || open.colour != c || open.z != z ||
        open.u0 != u0 || open.u1 != u1 || open.v1 != v0 || open.bottom != top || open.leftEdge != l1 ||
        open.rightEdge != r1) {
        g_Candidate = {0, p->gpuTexture, c, z, u0, u1, v1, bottom, l1, r1};
        g_HaveCandidate = true;
        return false;
    }
    VertexBatch& b = g_VertexBatch;
    auto* last = (Vertex24*)(b.vertices + (size_t)(b.count - 4) * b.stride);
    last[bottomLeft].y = ys[3], last[bottomLeft].v = v1;
    last[bottomRight].y = ys[2], last[bottomRight].v = v1;
    open.v1 = v1;
    open.bottom = bottom;
    return true;
}

// Lengthens the open strip over the part (quad xs, ys; page rectangle u0,
// v0, u1, v1; colours c) when the part is its next row, moving the open
// strip's bottom vertices (indices bottomLeft, bottomRight of its four) down:
// true when done. Otherwise the part is to be written as a quad of its own
// and OpenStripWritten called after.
bool JoinOpenStrip(const TexturePage* p, bool turned, const float ys[4], const PartPixels& px, float u0, float v0,
                   float u1, float v1, const uint32_t c[4], int32_t bottomLeft, int32_t bottomRight,
                   JoinState state = JoinState::Unknown) {
    g_HaveCandidate = false;
    double pl = 0, pr = 0, pt = 0, pb = 0;
    if (turned || c[1] != c[0] || c[2] != c[0] || c[3] != c[0]) return false;
    if (!RowStrip(p, state, px, u0, v0, u1, v1, &pl, &pr, &pt, &pb)) return false;
    return JoinStrip(p, px.z, pl, pr, pt, pb, ys, u0, v0, u1, v1, c[0], bottomLeft, bottomRight);
}

// After a part was written as a quad of its own: it is the open strip when
// it is a row strip, else there is none.
void OpenStripWritten() {
    if (!g_HaveCandidate) {
        g_OpenStrip.mark = 0;
        return;
    }
    g_OpenStrip = g_Candidate;
    g_OpenStrip.mark = g_DrawMark;
    g_HaveCandidate = false;
}

void FixEntrySize(TexturePageEntry* e) {
    if (e->targetWidth == 0) e->targetWidth = 1;
    if (e->targetHeight == 0) e->targetHeight = 1;
}

TexturePage* ResidentPage(int32_t index) {
    if (!Texture_EnsureAvailable(index, false, false, false, true)) return nullptr;
    return Texture_Lookup(index);
}

// Clips a part given in uncropped-image pixels to the entry's stored
// rectangle, moving the drawn position by what was cut. False when nothing
// of it is left.
struct ClippedPart {
    float left, top, width, height, x, y;
};
bool ClipPart(const TexturePageEntry* e, float s, float c, float xscale, float yscale, ClippedPart* p) {
    if (p->left < e->targetX) {
        float d = e->targetX - p->left;
        p->width -= d;
        p->left = 0;
        p->x += d * c * xscale;
        p->y -= d * s * yscale;
    } else {
        p->left -= e->targetX;
    }
    if (p->top < e->targetY) {
        float d = e->targetY - p->top;
        p->height -= d;
        p->top = 0;
        p->x += d * s * xscale;
        p->y += d * c * yscale;
    } else {
        p->top -= e->targetY;
    }
    if (p->left + p->width > e->targetWidth) p->width = e->targetWidth - p->left;
    if (p->top + p->height > e->targetHeight) p->height = e->targetHeight - p->top;
    return p->width > 0 && p->height > 0;
}

void PartUVs(const TexturePageEntry* e, const TexturePage* page, const ClippedPart& p, float* u0, float* v0, float* u1,
             float* v1) {
    float rx = (float)e->sourceWidth / e->targetWidth, ry = (float)e->sourceHeight / e->targetHeight;
    *u0 = (e->sourceX + p.left * rx) * page->texelWidth;
    *v0 = (e->sourceY + p.top * ry) * page->texelHeight;
    *u1 = (e->sourceX + p.left * rx + p.width * rx) * page->texelWidth;
    *v1 = (e->sourceY + p.top * ry + p.height * ry) * page->texelHeight;
}

// The run a general part draw belongs to: the last one that was placed
// under a flat view, with what it was drawn with. The next part draw of the
// same page entry that differs from it only in its place and its row (the
// next row of a wavy picture), while the draw mark is as that draw left it
// (nothing reserved, drawn, flushed or set to change since: no matrix,
// viewport, state or page), finds the same page resident, the same colours,
// view and state in force: it takes them from here, and only its own
// rectangle, corners and pixels are worked out, as the draw works them out.
struct PartRun {
    const TexturePageEntry* entry = nullptr;
    TexturePage* page = nullptr;
    const GPUTexture* texture = nullptr;
    int32_t pageIndex = -1;
    float left = 0, width = 0, height = 0, xscale = 0, yscale = 0, angle = 0, alpha = 0, z = 0;
    uint32_t given[4] = {};   // the colours given
    uint32_t corners[4] = {};  // the corner colours they made
    bool cornerIds = false;
    bool oneColour = false;   // the four corner colours alike
    JoinState join = JoinState::Unknown;  // StripsJoinOn, once asked
    // What the run's parts are placed under, read once: the matrix, the
    // device viewport, the depth's terms z * m[8] and z * m[9]; the turn's
    // sine and cosine.
    float matrix[16] = {};
    int32_t viewport[4] = {};
    float xz = 0, yz = 0, sine = 0, cosine = 1;
    bool active = false;      // a run to go on from
    bool started = false;     // by the part draw going on now
    uint64_t mark = 0;        // g_DrawMark after the draw
#ifndef NDEBUG
    // What the mark stands for, checked against the batch and the state at
    // each part going on: a change that left the mark as it was is a fault.
    uint64_t allocation = 0, flushes = 0, frame = 0;
    uint32_t count = 0;
#endif
};
PartRun g_PartRun;  // main thread only
bool g_KeepPartRuns = true;

// Whether the current view is flat (x to columns alone, y to rows alone, no
// perspective) at finite depth z: then GPUTexture_PixelsOf places finite
// corners by GPUTexture_FlatPixelsOf.
bool FlatAt(const float* m, float z) {
    return m[1] == 0 && m[2] == 0 && m[3] == 0 && m[4] == 0 && m[6] == 0 && m[7] == 0 && m[11] == 0 && m[15] == 1 &&
           std::isfinite(z);
}

bool Finite(const float xs[4], const float ys[4]) {
    for (int32_t i = 0; i < 4; ++i)
        if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) return false;
    return true;
}

// Whether pixel rows from y1 to y2 (either way round) at depth z under the
// flat view m and viewport v lie past the viewport's top or bottom, by more
// than GPUTexture_PastViewport asks (a pixel clear) and a margin for the
// rounding of the corners it is given: then it leaves out any quad within
// those rows. yz is z * m[9].
bool RowsPastViewport(const float* m, const int32_t v[4], float yz, float y1, float y2) {
    const double a = GPUTexture_FlatRow(m, v, yz, y1), b = GPUTexture_FlatRow(m, v, yz, y2), margin = 1 + 1.0 / 64;
    const double top = v[1] - margin, bottom = v[1] + v[3] + margin;
    return (a <= top && b <= top) || (a >= bottom && b >= bottom);
}

// GPUTexture_PastViewport for an unturned quad of columns c0 (left), c1
// and rows r0 (top), r2 under the viewport v.
bool UnturnedPastViewport(const int32_t v[4], double c0, double c1, double r0, double r2) {
    const double left = v[0] - 1.0, top = v[1] - 1.0, right = v[0] + v[2] + 1.0, bottom = v[1] + v[3] + 1.0;
    return (c0 <= left && c1 <= left) || (c0 >= right && c1 >= right) || (r0 <= top && r2 <= top) ||
           (r0 >= bottom && r2 >= bottom);
}

#ifndef NDEBUG
// Whether everything the run's mark stands for is as the run left it.
bool RunStillHolds(const PartRun& run) {
    const VertexBatch& b = g_VertexBatch;
    int32_t v[4];
    Graphics_GetDeviceViewport(&v[0], &v[1], &v[2], &v[3]);
    return b.count == run.count && b.stats.allocations == run.allocation && b.stats.flushes == run.flushes &&
           b.frameCounter == run.frame && !g_RenderStateManager.dirtySummary &&
           Texture_Lookup(run.pageIndex) == run.page && !run.page->borrowed && run.page->gpuTexture == run.texture &&
           std::memcmp(g_CurrentMatrices.m[MATRIX_WORLD_VIEW_PROJECTION], run.matrix, sizeof run.matrix) == 0 &&
           std::memcmp(v, run.viewport, sizeof v) == 0;
}
#endif

// After the batch took (or left out) a part drawn as the run's: the mark as
// it left it, so the next part can tell that nothing came between.
void RunGoesOn() {
    PartRun& run = g_PartRun;
    // While a state change waits, the next part is drawn the full way (the
    // waiting change moves the mark only as it is made).
    run.mark = g_RenderStateManager.dirtySummary ? 0 : g_DrawMark;
#ifndef NDEBUG
    run.allocation = g_VertexBatch.stats.allocations;
    run.flushes = g_VertexBatch.stats.flushes;
    run.count = g_VertexBatch.count;
    run.frame = g_VertexBatch.frameCounter;
#endif
}

// Starts a run at a part drawn the full way on page p with the inputs given,
// placed at depth z with finite corners; no run where the view is not flat.
void StartRun(const TexturePageEntry* e, TexturePage* p, float left, float width, float height, float xscale,
              float yscale, float angle, const uint32_t given[4], float alpha, const uint32_t corners[4], float z,
              const float xs[4], const float ys[4]) {
    PartRun& run = g_PartRun;
    run.active = false;
    const float* m = g_CurrentMatrices.m[MATRIX_WORLD_VIEW_PROJECTION];
    if (!g_KeepPartRuns || !FlatAt(m, z) || !Finite(xs, ys)) return;
    run.active = run.started = true;
    run.entry = e, run.page = p, run.texture = p->gpuTexture, run.pageIndex = e->pageIndex;
    run.left = left, run.width = width, run.height = height, run.xscale = xscale, run.yscale = yscale;
    run.angle = angle, run.alpha = alpha, run.z = z;
    std::copy_n(given, 4, run.given);
    std::copy_n(corners, 4, run.corners);
    run.oneColour = corners[1] == corners[0] && corners[2] == corners[0] && corners[3] == corners[0];
    run.cornerIds = g_TextureServices.cornerIdMode();
    run.join = JoinState::Unknown;
    std::memcpy(run.matrix, m, sizeof run.matrix);
    Graphics_GetDeviceViewport(&run.viewport[0], &run.viewport[1], &run.viewport[2], &run.viewport[3]);
    run.xz = z * m[8], run.yz = z * m[9];
    run.sine = Sin(angle), run.cosine = Cos(angle);
    RunGoesOn();
}

// The clipped part of the run drawn unturned (its page rectangle u0, v0, u1,
// v1): Corners, the finite check, PixelsOf, PastViewport and JoinOpenStrip
// as the full way takes them, for a rectangle whose left corners share
// their x and top corners their y (Corners adds the offsets to the same
// pivot), so two columns and two rows place all four. False where a corner
// is not finite (the full way draws it).
bool UnturnedRowGoesOn(const TexturePage* p, const ClippedPart& part, float xscale, float yscale, float z, float u0,
                       float v0, float u1, float v1) {
    PartRun& run = g_PartRun;
    const float* m = run.matrix;
    const int32_t* v = run.viewport;
    const float w = part.width * xscale, h = part.height * yscale;
    const float x0 = part.x + 0.0f, x1 = part.x + (0.0f + w), y0 = part.y + 0.0f, y2 = part.y + (0.0f + h);
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y2)) return false;
    const double c0 = GPUTexture_FlatColumn(m, v, run.xz, x0), c1 = GPUTexture_FlatColumn(m, v, run.xz, x1);
    double top = GPUTexture_FlatRow(m, v, run.yz, y0), bottom = GPUTexture_FlatRow(m, v, run.yz, y2);
    if (UnturnedPastViewport(v, c0, c1, top, bottom)) return true;
    // The state strips join under is the run's own; asked once.
    if (run.join == JoinState::Unknown) run.join = StripsJoinOn(p) ? JoinState::Yes : JoinState::No;
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y2, y2};
    g_HaveCandidate = false;
    if (!run.oneColour || !RowStripEdges(p, run.join, c0, c1, &top, &bottom, u0, v0, u1, v1) ||
        !JoinStrip(p, z, c0, c1, top, bottom, ys, u0, v0, u1, v1, run.corners[0], 3, 2)) {
        const uint32_t before = g_VertexBatch.count;
        Texture_EmitQuad(p->gpuTexture, xs[0], ys[0], xs[1], ys[1], xs[2], ys[2], xs[3], ys[3], u0, v0, u1, v1,
                         run.corners);
        OpenStripWritten();
        // A batch drawn to make room may have changed what strips join on
        // (the page's device objects): asked again.
        if (g_VertexBatch.count != before + 4) run.join = JoinState::Unknown;
    }
    RunGoesOn();
    return true;
}

// The part draw as the next of the run (PartRun): true when it was drawn so,
// or left out as the full way leaves it out; false when it is not the run's
// (nothing done: the full way draws it).
bool DrawInRun(TexturePageEntry* e, float left, float top, float width, float height, float x, float y, float xscale,
               float yscale, float angle, const uint32_t given[4], float alpha) {
    PartRun& run = g_PartRun;
    if (e != run.entry || !run.active || g_DrawMark != run.mark) return false;
#ifndef NDEBUG
    if (!RunStillHolds(run)) {
        std::fprintf(stderr, "A part run went on over a change that left the draw mark as it was\n");
        std::abort();
    }
#endif
    if (left != run.left || width != run.width || height != run.height || xscale != run.xscale ||
        yscale != run.yscale || angle != run.angle || alpha != run.alpha || given[0] != run.given[0] ||
        given[1] != run.given[1] || given[2] != run.given[2] || given[3] != run.given[3])
        return false;
    if (e->pageIndex != run.pageIndex || g_TextureServices.cornerIdMode() != run.cornerIds) return false;
    const float z = g_TextureServices.drawDepth();
    if (z != run.z) return false;
    TexturePage* p = run.page;
    const float* m = run.matrix;
    const int32_t* v = run.viewport;
    // A row of a wave past the view's top or bottom, left out before it is
    // clipped and placed: clipping an unturned part to the stored rectangle
    // only moves its top down and its bottom up, so its pixel rows lie
    // within those of the part as given.
    if (angle == 0 && RowsPastViewport(m, v, run.yz, y, y + height * yscale)) return true;
    // The entry is read again: a sprite's entry may be made afresh for each
    // draw, in the same place.
    FixEntrySize(e);
    ClippedPart part{left, top, width, height, x, y};
    if (!ClipPart(e, run.sine, run.cosine, xscale, yscale, &part)) return true;
    float u0, v0, u1, v1;
    PartUVs(e, p, part, &u0, &v0, &u1, &v1);
    Rotator r(part.x, part.y, angle, 0.0001f);
    if (!r.turn) return UnturnedRowGoesOn(p, part, xscale, yscale, z, u0, v0, u1, v1);
    float xs[4], ys[4];
    Corners(r, 0, 0, part.width * xscale, part.height * yscale, xs, ys);
    if (!Finite(xs, ys)) return false;
    PartPixels px;
    px.z = z, px.placed = true;
    GPUTexture_FlatPixelsOf(m, v, run.xz, run.yz, xs, ys, px.c, px.r);
    if (GPUTexture_PastViewport(px.c, px.r)) return true;
    // The state strips join under is the run's own; asked once.
    if (run.join == JoinState::Unknown) run.join = StripsJoinOn(p) ? JoinState::Yes : JoinState::No;
    if (!JoinOpenStrip(p, r.turn, ys, px, u0, v0, u1, v1, run.corners, 3, 2, run.join)) {
        const uint32_t before = g_VertexBatch.count;
        Texture_EmitQuad(p->gpuTexture, xs[0], ys[0], xs[1], ys[1], xs[2], ys[2], xs[3], ys[3], u0, v0, u1, v1,
                         run.corners);
        OpenStripWritten();
        // A batch drawn to make room may have changed what strips join on
        // (the page's device objects): asked again.
        if (g_VertexBatch.count != before + 4) run.join = JoinState::Unknown;
    }
    RunGoesOn();
    return true;
}

}  // namespace

void TexturePageEntry_KeepPartRuns(bool on) {
    g_KeepPartRuns = on;
    g_PartRun.active = false;
}

const uint32_t* Texture_CornerColours(uint32_t colour, float alpha) {
    static uint32_t words[4];
    uint32_t w = WithAlpha(colour, AlphaTruncated(alpha));
    if (g_TextureServices.cornerIdMode()) {
        w &= ~0x10001u;
        words[0] = w;
        words[1] = w | 1u;
        words[2] = w | 0x10000u;
        words[3] = w | 0x10001u;
    } else {
        words[0] = words[1] = words[2] = words[3] = w;
    }
    return words;
}

void Texture_EmitQuad(GPUTexture* t, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                      float uLeft, float vTop, float uRight, float vBottom, const uint32_t colours[4]) {
    const float xs[4] = {x1, x2, x3, x4}, ys[4] = {y1, y2, y3, y4};
    QuadTLTRBR(t, xs, ys, uLeft, vTop, uRight, vBottom, colours);
}

bool Texture_DrawSimple(int32_t index, float x, float y) {
    TexturePage* p = ResidentPage(index);
    if (!p) return false;
    const uint32_t* c = Texture_CornerColours(0xFFFFFF, g_TextureServices.drawAlpha());
    const float xs[4] = {x, x + p->width, x + p->width, x}, ys[4] = {y, y, y + p->height, y + p->height};
    QuadTLTRBR(p->gpuTexture, xs, ys, 0, 0, p->width * p->texelWidth, p->height * p->texelHeight, c);
    return true;
}

bool TexturePageEntry_DrawSimple(TexturePageEntry* e, float x, float y) {
    if (!e) return false;
    TexturePage* p = Texture_GetForDraw(e->pageIndex);
    if (!p) return false;
    FixEntrySize(e);
    const uint32_t* c = Texture_CornerColours(0xFFFFFF, g_TextureServices.drawAlpha());
    float l = x + e->targetX, t = y + e->targetY, r = l + e->targetWidth, b = t + e->targetHeight;
    const float xs[4] = {l, r, r, l}, ys[4] = {t, t, b, b};
    if (CopyInPlaceOfDraw(p, e->sourceX, e->sourceY, e->sourceWidth, e->sourceHeight, xs, ys, c)) return true;
    if (DrawFilledCells(p, e->sourceX, e->sourceY, e->sourceWidth, e->sourceHeight, xs, ys, c)) return true;
    QuadTLTRBR(p->gpuTexture, xs, ys, e->sourceX * p->texelWidth, e->sourceY * p->texelHeight,
               (e->sourceX + e->sourceWidth) * p->texelWidth, (e->sourceY + e->sourceHeight) * p->texelHeight, c,
               OpaqueQuad(p, e->sourceX, e->sourceY, e->sourceWidth, e->sourceHeight, xs, ys, c));
    return true;
}

bool Texture_DrawTransformed(int32_t index, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                             float angle, uint32_t colour, float alpha) {
    TexturePage* p = ResidentPage(index);
    if (!p) return false;
    if (p->width == 0 || p->height == 0) {
        p->width = p->height = 8;
        p->texelWidth = p->texelHeight = 0.125f;
        p->gpuWidth = p->gpuHeight = 8;
    }
    uint32_t w = WithAlpha(colour, AlphaTruncated(alpha));
    const uint32_t c[4] = {w, w, w, w};
    Rotator r(x, y, angle, 0.001f);
    float xs[4], ys[4];
    Corners(r, -xorigin * xscale, -yorigin * yscale, p->width * xscale, p->height * yscale, xs, ys);
    QuadTLTRBR(p->gpuTexture, xs, ys, 0, 0, p->width * p->texelWidth, p->height * p->texelHeight, c);
    return true;
}

bool TexturePageEntry_DrawTransformed(TexturePageEntry* e, float xorigin, float yorigin, float x, float y,
                                      float xscale, float yscale, float angle, uint32_t colour, float alpha) {
    if (!e) return false;
    TexturePage* p = Texture_GetForDraw(e->pageIndex);
    if (!p) return false;
    FixEntrySize(e);
    const uint32_t* c = Texture_CornerColours(colour, alpha);
    Rotator r(x, y, angle, 0.001f);
    float xs[4], ys[4];
    Corners(r, (e->targetX - xorigin) * xscale, (e->targetY - yorigin) * yscale, e->targetWidth * xscale,
            e->targetHeight * yscale, xs, ys);
    // A turned quad keeps its whole quad: its sub-quads' edges would not fall on the same pixels.
    if (!r.turn && (CopyInPlaceOfDraw(p, e->sourceX, e->sourceY, e->sourceWidth, e->sourceHeight, xs, ys, c) ||
                    DrawFilledCells(p, e->sourceX, e->sourceY, e->sourceWidth, e->sourceHeight, xs, ys, c)))
        return true;
    QuadTLTRBR(p->gpuTexture, xs, ys, e->sourceX * p->texelWidth, e->sourceY * p->texelHeight,
               (e->sourceX + e->sourceWidth) * p->texelWidth, (e->sourceY + e->sourceHeight) * p->texelHeight, c,
               !r.turn && OpaqueQuad(p, e->sourceX, e->sourceY, e->sourceWidth, e->sourceHeight, xs, ys, c));
    return true;
}

bool Texture_DrawPart(int32_t index, float left, float top, float width, float height, float x, float y, float xscale,
                      float yscale, float angle, uint32_t colour, float alpha) {
    TexturePage* p = ResidentPage(index);
    if (!p) return false;
    uint32_t w = WithAlpha(colour, AlphaTruncated(alpha));
    const uint32_t c[4] = {w, w, w, w};
    Rotator r(x, y, angle, 0.001f);
    float xs[4], ys[4];
    Corners(r, 0, 0, width * xscale, height * yscale, xs, ys);
    QuadTLTRBR(p->gpuTexture, xs, ys, left * p->texelWidth, top * p->texelHeight, (left + width) * p->texelWidth,
               (top + height) * p->texelHeight, c);
    return true;
}

bool TexturePageEntry_DrawPart(TexturePageEntry* e, float left, float top, float width, float height, float x, float y,
                               float xscale, float yscale, float angle, uint32_t colour, float alpha) {
    if (!e) return false;
    TexturePage* p = Texture_GetForDraw(e->pageIndex);
    if (!p) return false;
    FixEntrySize(e);
    uint32_t c[4];
    std::copy_n(Texture_CornerColours(colour, alpha), 4, c);
    float s = Sin(angle), co = Cos(angle);
    ClippedPart part{left, top, width, height, x, y};
    if (!ClipPart(e, s, co, xscale, yscale, &part)) return true;
    float u0, v0, u1, v1;
    PartUVs(e, p, part, &u0, &v0, &u1, &v1);
    Rotator r(part.x, part.y, angle, 0.001f);
    float xs[4], ys[4];
    Corners(r, 0, 0, part.width * xscale, part.height * yscale, xs, ys);
    const PartPixels px = PixelsOfPart(xs, ys);
    if (px.placed && GPUTexture_PastViewport(px.c, px.r)) return true;
    if (JoinOpenStrip(p, r.turn, ys, px, u0, v0, u1, v1, c, 0, 3)) return true;
    // Bottom-left, top-left, top-right, bottom-right: the triangles meet on
    // the diagonal from top-right to bottom-left.
    auto* v = (Vertex24*)VertexBatch_AllocQuads(p->gpuTexture, 24, 1);
    const float z = px.z;
    Put(&v[0], xs[3], ys[3], z, u0, v1, c[3]);
    Put(&v[1], xs[0], ys[0], z, u0, v0, c[0]);
    Put(&v[2], xs[1], ys[1], z, u1, v0, c[1]);
    Put(&v[3], xs[2], ys[2], z, u1, v1, c[2]);
    OpenStripWritten();
    return true;
}

bool Texture_DrawGeneral(int32_t index, float left, float top, float width, float height, float x, float y,
                         float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                         float alpha) {
    TexturePage* p = ResidentPage(index);
    if (!p) return false;
    uint32_t a = AlphaTruncated(alpha);
    const uint32_t c[4] = {WithAlpha(c1, a), WithAlpha(c2, a), WithAlpha(c3, a), WithAlpha(c4, a)};
    Rotator r(x, y, angle, 0.0001f);
    float xs[4], ys[4];
    Corners(r, 0, 0, width * xscale, height * yscale, xs, ys);
    QuadTLTRBR(p->gpuTexture, xs, ys, left * p->texelWidth, top * p->texelHeight, (left + width) * p->texelWidth,
               (top + height) * p->texelHeight, c);
    return true;
}

bool TexturePageEntry_DrawGeneral(TexturePageEntry* e, float left, float top, float width, float height, float x,
                                  float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2,
                                  uint32_t c3, uint32_t c4, float alpha) {
    if (!e) return false;
    const uint32_t given[4] = {c1, c2, c3, c4};
    if (DrawInRun(e, left, top, width, height, x, y, xscale, yscale, angle, given, alpha)) return true;
    g_PartRun.active = g_PartRun.started = false;
    TexturePage* p = Texture_GetForDraw(e->pageIndex);
    if (!p) return false;
    FixEntrySize(e);
    uint32_t a = AlphaRounded(alpha);
    uint32_t c[4] = {WithAlpha(c1, a), WithAlpha(c2, a), WithAlpha(c3, a), WithAlpha(c4, a)};
    if (g_TextureServices.cornerIdMode()) {
        for (uint32_t& w : c) w &= ~0x10001u;
        c[1] |= 1u;
        c[2] |= 0x10000u;
        c[3] |= 0x10001u;
    }
    float s = Sin(angle), co = Cos(angle);
    ClippedPart part{left, top, width, height, x, y};
    if (!ClipPart(e, s, co, xscale, yscale, &part)) return true;
    float u0, v0, u1, v1;
    PartUVs(e, p, part, &u0, &v0, &u1, &v1);
    Rotator r(part.x, part.y, angle, 0.0001f);
    float xs[4], ys[4];
    Corners(r, 0, 0, part.width * xscale, part.height * yscale, xs, ys);
    const PartPixels px = PixelsOfPart(xs, ys);
    if (px.placed) {
        // The parts that follow may go on from this one (DrawInRun).
        StartRun(e, p, left, width, height, xscale, yscale, angle, given, alpha, c, px.z, xs, ys);
        if (GPUTexture_PastViewport(px.c, px.r)) return true;
    }
    // Written top-left, top-right, bottom-right, bottom-left.
    if (!JoinOpenStrip(p, r.turn, ys, px, u0, v0, u1, v1, c, 3, 2)) {
        Texture_EmitQuad(p->gpuTexture, xs[0], ys[0], xs[1], ys[1], xs[2], ys[2], xs[3], ys[3], u0, v0, u1, v1, c);
        OpenStripWritten();
    }
    if (g_PartRun.started) RunGoesOn();
    return true;
}

bool TexturePageEntry_DrawCorners(TexturePageEntry* e, float x1, float y1, float x2, float y2, float x3, float y3,
                                  float x4, float y4, uint32_t colour, float alpha) {
    if (!e) return false;
    TexturePage* p = Texture_GetForDraw(e->pageIndex);
    if (!p) return false;
    const uint32_t* c = Texture_CornerColours(colour, alpha);
    const float xs[4] = {x1, x2, x3, x4}, ys[4] = {y1, y2, y3, y4};
    QuadTLTRBR(p->gpuTexture, xs, ys, e->sourceX * p->texelWidth, e->sourceY * p->texelHeight,
               (e->sourceX + e->sourceWidth) * p->texelWidth, (e->sourceY + e->sourceHeight) * p->texelHeight, c);
    return true;
}

bool Texture_DrawTiled(int32_t index, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                       bool tileH, bool tileV, float viewLeft, float viewTop, float viewWidth, float viewHeight,
                       uint32_t colour, float alpha) {
    TexturePage* p = ResidentPage(index);
    if (!p) return false;
    int32_t tw = (int32_t)(p->width * xscale), th = (int32_t)(p->height * yscale);
    if (tw <= 0 || th <= 0) return false;
    uint32_t c = WithAlpha(colour, AlphaRounded(alpha));
    auto start = [](float pos, int32_t size, bool tile, float viewStart) {
        int32_t s = (int32_t)std::lround(pos);
        if (!tile) return s;
        int32_t r = s % size;
        s = r > 0 ? r - size : r;
        while (s + size < viewStart) s += size;
        return s;
    };
    int32_t sx0 = start(x, tw, tileH, viewLeft), sy0 = start(y, th, tileV, viewTop);
    float uMax = p->width * p->texelWidth, vMax = p->height * p->texelHeight;
    float z = g_TextureServices.drawDepth();
    for (int32_t sy = sy0; sy < viewTop + viewHeight; sy += th) {
        for (int32_t sx = sx0; sx < viewLeft + viewWidth; sx += tw) {
            float l = sx - xscale * xorigin, r = sx + p->width * xscale - xscale * xorigin;
            float t = sy - yscale * yorigin, b = sy + p->height * yscale - yscale * yorigin;
            Vertex24 v[4];
            Put(&v[0], l, t, z, 0, 0, c);
            Put(&v[1], r, t, z, uMax, 0, c);
            Put(&v[2], r, b, z, uMax, vMax, c);
            Put(&v[3], l, b, z, 0, vMax, c);
            VertexBatch_AddQuad(p->gpuTexture, 24, v);
            if (!tileH) break;
        }
        if (!tileV) break;
    }
    return true;
}

bool TexturePageEntry_DrawTiled(TexturePageEntry* e, float xorigin, float yorigin, float x, float y, float xscale,
                                float yscale, bool tileH, bool tileV, float, float, float, float, uint32_t colour,
                                float alpha) {
    if (!e) return false;
    if (std::fabs(xscale) < 0.0001f || std::fabs(yscale) < 0.0001f) return false;
    bool camera3D = g_GraphicsUpcalls.isVersion2() && g_TextureServices.activeCamera3D();
    if (camera3D || (!tileH && !tileV))
        return TexturePageEntry_DrawTransformed(e, xorigin, yorigin, x, y, xscale, yscale, 0, colour, alpha) || true;
    TexturePage* p = Texture_GetForDraw(e->pageIndex);
    if (!p) return false;
    FixEntrySize(e);
    const float* cull = g_ViewState.cullRect;
    float stepX = e->boundingWidth * std::fabs(xscale), stepY = e->boundingHeight * std::fabs(yscale);
    if (stepX <= 0 || stepY <= 0) return false;
    float spanX = stepX, startX = x, spanY = stepY, startY = y;
    if (tileH) {
        spanX = (std::floor(((cull[2] - cull[0]) + (stepX - 1)) / stepX) + 2) * stepX;
        startX = std::fmod(x - cull[0], stepX) + cull[0] - stepX;
    }
    if (tileV) {
        spanY = (std::floor(((cull[3] - cull[1]) + (stepY - 1)) / stepY) + 2) * stepY;
        startY = std::fmod(y - cull[1], stepY) + cull[1] - stepY;
    }
    int32_t cols = (int32_t)(spanX / stepX), rows = (int32_t)(spanY / stepY);
    if (cols <= 0 || rows <= 0) return true;
    const uint32_t* cc = Texture_CornerColours(colour, alpha);
    const uint32_t c[4] = {cc[0], cc[1], cc[2], cc[3]};
    float u0 = e->sourceX * p->texelWidth, v0 = e->sourceY * p->texelHeight;
    float u1 = (e->sourceX + e->sourceWidth) * p->texelWidth, v1 = (e->sourceY + e->sourceHeight) * p->texelHeight;
    float cw = e->targetWidth * xscale, ch = e->targetHeight * yscale;
    float z = g_TextureServices.drawDepth();
    uint64_t left = (uint64_t)rows * (uint64_t)cols;  // quads
    uint32_t chunk = 0;
    Vertex24* v = nullptr;
    float top = startY + e->targetY * std::fabs(yscale);
    for (int32_t row = 0; row < rows; ++row, top += stepY) {
        float l = startX + e->targetX * std::fabs(xscale);
        for (int32_t col = 0; col < cols; ++col, l += stepX) {
            if (chunk == 0) {
                chunk = (uint32_t)std::min<uint64_t>(left, VertexBatch_MaxQuads());
                left -= chunk;
                v = (Vertex24*)VertexBatch_AllocQuads(p->gpuTexture, 24, chunk);
            }
            float r = l + cw, b = top + ch;
            // Bottom-left, top-left, top-right, bottom-right.
            Put(&v[0], l, b, z, u0, v1, c[0]);
            Put(&v[1], l, top, z, u0, v0, c[1]);
            Put(&v[2], r, top, z, u1, v0, c[2]);
            Put(&v[3], r, b, z, u1, v1, c[3]);
            v += 4;
            --chunk;
        }
    }
    return true;
}
