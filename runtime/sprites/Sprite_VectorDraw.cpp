// Drawing vector sprite frames (Sprite_Vector.h): display objects in order,
// clip layers through the stencil, and each shape's subshapes as triangles
// with an optional anti-aliasing fringe that fades to transparent.
#include <algorithm>
#include <cmath>

#include "runtime/core/Console.h"
#include "runtime/graphics/Display.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/Transform.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/sprites/Sprite_PageEntry.h"
#include "runtime/sprites/Sprite_Vector.h"

namespace {

// More tiles than this (a tiny scale over a big area) draw nothing.
constexpr int64_t kMaxVectorTiles = 1 << 16;

constexpr size_t MAX_POINTS = 65536;
constexpr float DEG_TO_RAD = 0.017453292f;
constexpr uint32_t STENCIL_ALWAYS = 8, STENCIL_EQUAL = 3;
constexpr uint32_t STENCIL_INCR = 7, STENCIL_DECR = 8, STENCIL_KEEP = 1;

// x' = m[0] x + m[1] y + m[2], y' = m[3] x + m[4] y + m[5]
struct Affine {
    float m[6] = {1, 0, 0, 0, 1, 0};
    void Apply(float x, float y, float* ox, float* oy) const {
        *ox = m[0] * x + m[1] * y + m[2];
        *oy = m[3] * x + m[4] * y + m[5];
    }
    void ApplyLinear(float x, float y, float* ox, float* oy) const {
        *ox = m[0] * x + m[1] * y;
        *oy = m[3] * x + m[4] * y;
    }
    // This, then next.
    Affine Then(const Affine& n) const {
        Affine r;
        r.m[0] = n.m[0] * m[0] + n.m[1] * m[3];
        r.m[1] = n.m[0] * m[1] + n.m[1] * m[4];
        r.m[2] = n.m[0] * m[2] + n.m[1] * m[5] + n.m[2];
        r.m[3] = n.m[3] * m[0] + n.m[4] * m[3];
        r.m[4] = n.m[3] * m[1] + n.m[4] * m[4];
        r.m[5] = n.m[3] * m[2] + n.m[4] * m[5] + n.m[5];
        return r;
    }
};

Affine FromValues(const float v[6]) {
    Affine a;
    std::copy(v, v + 6, a.m);
    return a;
}

// Scratch tables, so that every index of a subshape finds its point.
struct Scratch {
    std::vector<float> inner = std::vector<float>(MAX_POINTS * 2), outer = std::vector<float>(MAX_POINTS * 2);
    std::vector<float> sourceOuter = std::vector<float>(MAX_POINTS * 2);  // untransformed outer points
};
Scratch& Points() {
    static Scratch s;
    return s;
}

uint32_t Word(const int32_t c[4]) {
    uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w |= (uint32_t)std::clamp(c[i], 0, 255) << (8 * i);
    return w;
}

// A style colour through a tint and a colour transform.
uint32_t Transformed(uint32_t colour, const int32_t tint[4], const int32_t multiply[4], const int32_t add[4]) {
    int32_t c[4];
    for (int i = 0; i < 4; ++i) {
        const int32_t channel = (int32_t)((colour >> (8 * i)) & 0xFF) * tint[i] >> 8;
        c[i] = (channel * multiply[i] >> 8) + add[i];
    }
    return Word(c);
}

// A tint alone through the colour transform (gradient and bitmap fills).
uint32_t TintTransformed(const int32_t tint[4], const int32_t multiply[4], const int32_t add[4]) {
    int32_t c[4];
    for (int i = 0; i < 4; ++i) c[i] = (tint[i] * multiply[i] >> 8) + add[i];
    return Word(c);
}

struct Emitter {
    GPUTexture* texture = nullptr;  // null: colour-only vertices
    const Affine* texMap = nullptr;  // shape point to texture coordinate
    float depth = 0;
    int32_t triangles = 0;

    void Vertex(uint8_t* at, const float* p, const float* source, uint32_t colour) const {
        if (!texture) {
            *(Vertex16*)at = Vertex16{p[0], p[1], depth, colour};
            return;
        }
        float u = 0, v = 0;
        if (texMap && source) texMap->Apply(source[0], source[1], &u, &v);
        *(Vertex24*)at = Vertex24{u, v, colour, p[0], p[1], depth};
    }
    uint32_t Stride() const { return texture ? 24 : 16; }

    // Triangles over one point table, in runs the batch can hold.
    void Triangles(const std::vector<uint16_t>& idx, size_t points, const float* pts, const float* src,
                   uint32_t colour) {
        const size_t count = idx.size() / 3, run = VertexBatch_MaxVerts() / 3;
        for (size_t start = 0; start < count; start += run) {
            const size_t n = std::min(run, count - start);
            auto* v = (uint8_t*)VertexBatch_Alloc(PRIM_TRIANGLELIST, texture, Stride(), (uint32_t)(n * 3));
            if (!v) return;
            for (size_t i = 0; i < n * 3; ++i) {
                size_t k = idx[start * 3 + i];
                if (k >= points) k = 0;
                Vertex(v + i * Stride(), pts + k * 2, src ? src + k * 2 : nullptr, colour);
            }
            triangles += (int32_t)n;
        }
    }

    // Each fringe edge (a, b) as two triangles from the inner to the outer points.
    void Fringe(const std::vector<uint16_t>& edges, size_t points, const float* in, const float* out,
                const float* srcIn, const float* srcOut, uint32_t innerColour, uint32_t outerColour) {
        const size_t count = edges.size() / 2, run = VertexBatch_MaxVerts() / 6;
        for (size_t start = 0; start < count; start += run) {
            const size_t n = std::min(run, count - start);
            auto* v = (uint8_t*)VertexBatch_Alloc(PRIM_TRIANGLELIST, texture, Stride(), (uint32_t)(n * 6));
            if (!v) return;
            for (size_t i = 0; i < n; ++i) {
                size_t a = edges[(start + i) * 2], b = edges[(start + i) * 2 + 1];
                if (a >= points) a = 0;
                if (b >= points) b = 0;
                auto put = [&](int slot, const float* table, const float* src, size_t k, uint32_t c) {
                    Vertex(v + (i * 6 + (size_t)slot) * Stride(), table + k * 2, src ? src + k * 2 : nullptr, c);
                };
                put(0, in, srcIn, a, innerColour);
                put(1, in, srcIn, b, innerColour);
                put(2, out, srcOut, a, outerColour);
                put(3, out, srcOut, a, outerColour);
                put(4, in, srcIn, b, innerColour);
                put(5, out, srcOut, b, outerColour);
            }
            triangles += (int32_t)n * 2;
        }
    }
};

void SetAddress(uint32_t mode) {
    g_RenderStateManager.SetSamplerState(0, SS_ADDRESSU, mode);
    g_RenderStateManager.SetSamplerState(0, SS_ADDRESSV, mode);
}

constexpr uint32_t ADDRESS_WRAP = 0, ADDRESS_CLAMP = 1;

// Points and, with the fringe, outer points: false (after the message) when
// the table would overflow.
bool TransformPoints(const std::vector<float>& points, const std::vector<float>& vectors,
                     const VectorDrawParams& p, std::vector<float>& inner, std::vector<float>& outer,
                     std::vector<float>* sourceOuter) {
    const Affine t = FromValues(p.transform);
    const size_t n = points.size() / 2;
    for (size_t i = 0; i < n; ++i) t.Apply(points[i * 2], points[i * 2 + 1], &inner[i * 2], &inner[i * 2 + 1]);
    if (!p.fringe || vectors.empty()) return true;
    const size_t m = std::min(vectors.size() / 2, n);
    for (size_t i = 0; i < m; ++i) {
        const float vx = vectors[i * 2] * p.fringeScale, vy = vectors[i * 2 + 1] * p.fringeScale;
        float dx, dy;
        t.ApplyLinear(vx, vy, &dx, &dy);
        outer[i * 2] = inner[i * 2] + dx;
        outer[i * 2 + 1] = inner[i * 2 + 1] + dy;
        if (sourceOuter) {
            (*sourceOuter)[i * 2] = points[i * 2] + vx;
            (*sourceOuter)[i * 2 + 1] = points[i * 2 + 1] + vy;
        }
    }
    for (size_t i = m; i < n; ++i) outer[i * 2] = inner[i * 2], outer[i * 2 + 1] = inner[i * 2 + 1];
    return true;
}

// The texture and texture mapping of a gradient or bitmap fill; false when
// the fill has none.
bool FillTexture(CSprite* sprite, const VectorData& d, const VectorFillStyle& f, GPUTexture** texture,
                 Affine* map) {
    const Affine fill = FromValues(f.matrix);
    if (f.kind == 2) {
        // The gradient square runs from -1 to 1 in both directions.
        Affine unit;
        unit.m[0] = 0.5f, unit.m[2] = 0.5f, unit.m[4] = 0.5f, unit.m[5] = 0.5f;
        *map = fill.Then(unit);
        TexturePage* page = nullptr;
        if (f.gradientEntry >= 0) {
            if ((size_t)f.gradientEntry >= sprite->frameEntries.size()) return false;
            const SpritePageEntry e = PageEntry_Read(sprite->frameEntries[(size_t)f.gradientEntry]);
            page = SpriteTexture_Page(e.pageIndex);
            if (!page) return false;
            Affine onEntry;
            onEntry.m[0] = (e.sourceWidth - 1) * page->texelWidth, onEntry.m[2] = e.sourceX * page->texelWidth;
            onEntry.m[4] = (e.sourceHeight - 1) * page->texelHeight, onEntry.m[5] = e.sourceY * page->texelHeight;
            *map = map->Then(onEntry);
        } else {
            page = SpriteTexture_Page(f.texture);
        }
        if (!page) return false;
        *texture = page->gpuTexture;
        SetAddress(ADDRESS_CLAMP);
        return true;
    }
    if (f.bitmap < 0 || (size_t)f.bitmap >= d.shapes.size()) return false;
    const VectorShape& b = d.shapes[(size_t)f.bitmap];
    TexturePage* page = nullptr;
    Affine scale;
    if (b.entry >= 0 && (size_t)b.entry < sprite->frameEntries.size()) {
        const SpritePageEntry e = PageEntry_Read(sprite->frameEntries[(size_t)b.entry]);
        page = SpriteTexture_Page(e.pageIndex);
        if (!page || e.boundingWidth <= 0 || e.boundingHeight <= 0) return false;
        scale.m[0] = (float)e.sourceWidth / (float)e.boundingWidth * page->texelWidth;
        scale.m[2] = e.sourceX * page->texelWidth;
        scale.m[4] = (float)e.sourceHeight / (float)e.boundingHeight * page->texelHeight;
        scale.m[5] = e.sourceY * page->texelHeight;
    } else {
        page = SpriteTexture_Page(b.texture);
        if (!page || b.width <= 0 || b.height <= 0) return false;
        scale.m[0] = 1.0f / (float)b.width, scale.m[4] = 1.0f / (float)b.height;
    }
    if (!page) return false;
    *map = fill.Then(scale);
    *texture = page->gpuTexture;
    SetAddress(f.bitmapKind == 0 || f.bitmapKind == 2 ? ADDRESS_WRAP : ADDRESS_CLAMP);
    return true;
}

}  // namespace

int32_t Sprite_DrawVectorShape(CSprite* sprite, const VectorShape& shape, const VectorDrawParams& p) {
    if (shape.kind != 1) return 0;
    const auto* d = static_cast<const VectorData*>(sprite->vectorData);
    Scratch& s = Points();
    Emitter e;
    e.depth = DrawState_Depth();
    for (const VectorStyleGroup& g : shape.groups) {
        for (const VectorSubshape& ss : g.subshapes) {
            if (ss.fillStyle >= 0 && !ss.fillTriangles.empty()) {
                const size_t n = ss.fillPoints.size() / 2;
                if (n > MAX_POINTS) {
                    RunnerConsole.Output("SWF subshape has too many verts!!\n");
                    continue;
                }
                const bool fringe = p.fringe && !ss.fillFringeVectors.empty();
                if (fringe && ss.fillFringeVectors.size() / 2 > MAX_POINTS) {
                    RunnerConsole.Output("SWF subshape has too many aa verts!!\n");
                    continue;
                }
                VectorDrawParams q = p;
                q.fringe = fringe;
                TransformPoints(ss.fillPoints, ss.fillFringeVectors, q, s.inner, s.outer, &s.sourceOuter);
                const VectorFillStyle* f =
                    (size_t)ss.fillStyle < g.fills.size() ? &g.fills[(size_t)ss.fillStyle] : nullptr;
                if (f && f->kind == 1) {
                    e.texture = nullptr, e.texMap = nullptr;
                    const uint32_t inner = Transformed(f->colour, p.fillTint, p.multiply, p.add);
                    const uint32_t outer = Transformed(f->colour, p.fringeTint, p.multiply, p.fringeAdd);
                    if (fringe) e.Fringe(ss.fillFringeEdges, n, s.inner.data(), s.outer.data(), nullptr, nullptr, inner, outer);
                    e.Triangles(ss.fillTriangles, n, s.inner.data(), nullptr, inner);
                } else if (f && (f->kind == 2 || f->kind == 3) && d) {
                    GPUTexture* texture = nullptr;
                    Affine map;
                    if (!FillTexture(sprite, *d, *f, &texture, &map) || !texture) {
                        // A bitmap fill without a bitmap only loses its fill; a
                        // texture that cannot be had ends the style group.
                        if (!(f->kind == 3 && f->bitmap < 0)) break;
                    } else {
                        e.texture = texture, e.texMap = &map;
                        const uint32_t inner = TintTransformed(p.fillTint, p.multiply, p.add);
                        const uint32_t outer = TintTransformed(p.fringeTint, p.multiply, p.fringeAdd);
                        if (fringe)
                            e.Fringe(ss.fillFringeEdges, n, s.inner.data(), s.outer.data(), ss.fillPoints.data(),
                                     s.sourceOuter.data(), inner, outer);
                        e.Triangles(ss.fillTriangles, n, s.inner.data(), ss.fillPoints.data(), inner);
                        e.texture = nullptr, e.texMap = nullptr;
                    }
                }
            }
            if (ss.lineStyle >= 0 && !ss.lineTriangles.empty() && (size_t)ss.lineStyle < g.lineColours.size()) {
                std::vector<float> points = ss.linePoints, vectors = ss.lineFringeVectors;
                if (points.size() > MAX_POINTS * 2) points.resize(MAX_POINTS * 2);
                if (vectors.size() > MAX_POINTS * 2) vectors.resize(MAX_POINTS * 2);
                const size_t n = points.size() / 2;
                VectorDrawParams q = p;
                q.fringe = p.fringe && !vectors.empty();
                TransformPoints(points, vectors, q, s.inner, s.outer, nullptr);
                const uint32_t colour = g.lineColours[(size_t)ss.lineStyle];
                const uint32_t inner = Transformed(colour, p.fillTint, p.multiply, p.add);
                const uint32_t outer = Transformed(colour, p.fringeTint, p.multiply, p.fringeAdd);
                e.texture = nullptr, e.texMap = nullptr;
                if (q.fringe) e.Fringe(ss.lineFringeEdges, n, s.inner.data(), s.outer.data(), nullptr, nullptr, inner, outer);
                e.Triangles(ss.lineTriangles, n, s.inner.data(), nullptr, inner);
            }
        }
    }
    return e.triangles;
}

namespace {

// Pixels on screen per unit of shape space along x and y, through the
// current world, view and projection and the viewport.
float ScreenLength(const Affine& m) {
    float wvp[16];
    Graphics_GetMatrix(MATRIX_WORLD_VIEW_PROJECTION, wvp);
    const DisplayState& ds = g_DisplayState;
    const float vw = (float)(ds.viewportWidth > 0 ? ds.viewportWidth : ds.screenWidth);
    const float vh = (float)(ds.viewportHeight > 0 ? ds.viewportHeight : ds.screenHeight);
    auto project = [&](float x, float y, float* px, float* py) {
        float rx, ry;
        m.Apply(x, y, &rx, &ry);
        const float cx = rx * wvp[0] + ry * wvp[4] + wvp[12], cy = rx * wvp[1] + ry * wvp[5] + wvp[13];
        float w = rx * wvp[3] + ry * wvp[7] + wvp[15];
        if (w == 0) w = 1;
        *px = cx / w * vw * 0.5f, *py = cy / w * vh * 0.5f;
    };
    float ox, oy, ax, ay, bx, by;
    project(0, 0, &ox, &oy);
    project(1, 0, &ax, &ay);
    project(0, 1, &bx, &by);
    return std::max(std::hypot(ax - ox, ay - oy), std::hypot(bx - ox, by - oy));
}

int32_t DrawObject(CSprite* sprite, const VectorData& d, const VectorObject& o, const Affine& frame,
                   const int32_t fillTint[4], const int32_t fringeTint[4], bool antiAlias) {
    if (!o.visible || o.shape < 0 || (size_t)o.shape >= d.shapes.size()) return 0;
    const Affine m = FromValues(o.matrix).Then(frame);
    VectorDrawParams p;
    std::copy(m.m, m.m + 6, p.transform);
    p.fringe = antiAlias;
    if (antiAlias) {
        const float half = ScreenLength(m) * 0.5f;
        p.fringeScale = (half > 0 ? 1.0f / half : 1.0f) * g_DrawState.swfAntiAliasLevel;
    }
    std::copy(fillTint, fillTint + 4, p.fillTint);
    std::copy(fringeTint, fringeTint + 4, p.fringeTint);
    std::copy(o.multiply, o.multiply + 4, p.multiply);
    std::copy(o.add, o.add + 4, p.add);
    std::copy(o.fringeAdd, o.fringeAdd + 4, p.fringeAdd);
    return Sprite_DrawVectorShape(sprite, d.shapes[(size_t)o.shape], p);
}

}  // namespace

int32_t Sprite_DrawVectorFrame(CSprite* sprite, int32_t frame, float x, float y, float xScale, float yScale,
                               float angle, uint32_t colour, float alpha) {
    const auto* d = static_cast<const VectorData*>(sprite ? sprite->vectorData : nullptr);
    if (!d || d->shapes.empty() || d->frames.empty()) return 0;
    RenderStateManager& rs = g_RenderStateManager;
    const uint32_t savedU = rs.GetSamplerState(0, SS_ADDRESSU), savedV = rs.GetSamplerState(0, SS_ADDRESSV);
    static const int32_t kSaved[6] = {RS_STENCILREF, RS_STENCILENABLE, RS_STENCILFUNC, RS_STENCILPASS,
                                      RS_COLORWRITEENABLE, RS_ZWRITEENABLE};
    uint32_t saved[6];
    for (int i = 0; i < 6; ++i) saved[i] = rs.GetRenderState(kSaved[i]);

    const int32_t a = (int32_t)std::clamp(std::trunc(alpha * 255.0f), 0.0f, 255.0f);
    const int32_t r = (int32_t)(colour & 0xFF), g = (int32_t)((colour >> 8) & 0xFF), b = (int32_t)((colour >> 16) & 0xFF);
    const int32_t fillTint[4] = {r, g, b, a}, fringeTint[4] = {r, g, b, 0};

    // Origin (in twentieths), scale, rotation, position.
    const float rad = angle * DEG_TO_RAD, c = std::cos(rad), s = std::sin(rad);
    Affine t;
    t.m[0] = xScale * 0.05f * c, t.m[1] = yScale * 0.05f * s;
    t.m[3] = -xScale * 0.05f * s, t.m[4] = yScale * 0.05f * c;
    const float ox = -(float)sprite->xOrigin / 0.05f, oy = -(float)sprite->yOrigin / 0.05f;
    t.m[2] = t.m[0] * ox + t.m[1] * oy + x;
    t.m[5] = t.m[3] * ox + t.m[4] * oy + y;

    const int32_t n = (int32_t)d->frames.size();
    const VectorFrame& f = d->frames[(size_t)(((frame % n) + n) % n)];
    const bool aa = g_DrawState.swfAntiAlias;
    std::vector<const VectorObject*> clips;
    int32_t level = 0, triangles = 0;
    auto testSettings = [&] {
        rs.SetRenderState(RS_STENCILFUNC, STENCIL_EQUAL);
        rs.SetRenderState(RS_STENCILPASS, STENCIL_KEEP);
        rs.SetRenderState(RS_COLORWRITEENABLE, saved[4]);
        rs.SetRenderState(RS_ZWRITEENABLE, saved[5]);
    };
    auto closeClip = [&](const VectorObject* clip) {
        rs.SetRenderState(RS_STENCILFUNC, STENCIL_ALWAYS);
        rs.SetRenderState(RS_STENCILPASS, STENCIL_DECR);
        rs.SetRenderState(RS_COLORWRITEENABLE, 0);
        rs.SetRenderState(RS_ZWRITEENABLE, 0);
        triangles += DrawObject(sprite, *d, *clip, t, fillTint, fringeTint, false);
        --level;
        rs.SetRenderState(RS_STENCILREF, (uint32_t)level);
        testSettings();
    };
    for (const VectorObject& o : f.objects) {
        while (!clips.empty()) {
            auto it = std::find_if(clips.begin(), clips.end(), [&](const VectorObject* c) { return c->clipDepth < o.depth; });
            if (it == clips.end()) break;
            const VectorObject* clip = *it;
            clips.erase(it);
            closeClip(clip);
        }
        if (o.clipDepth > 0) {
            rs.SetRenderState(RS_STENCILENABLE, 1);
            rs.SetRenderState(RS_STENCILFUNC, STENCIL_ALWAYS);
            rs.SetRenderState(RS_STENCILPASS, STENCIL_INCR);
            rs.SetRenderState(RS_COLORWRITEENABLE, 0);
            rs.SetRenderState(RS_ZWRITEENABLE, 0);
            ++level;
            triangles += DrawObject(sprite, *d, o, t, fillTint, fringeTint, false);
            rs.SetRenderState(RS_STENCILREF, (uint32_t)level);
            testSettings();
            clips.push_back(&o);
            continue;
        }
        if (level == 0) rs.SetRenderState(RS_STENCILENABLE, 0);
        triangles += DrawObject(sprite, *d, o, t, fillTint, fringeTint, aa);
    }
    while (!clips.empty()) {
        const VectorObject* clip = clips.front();
        clips.erase(clips.begin());
        closeClip(clip);
    }
    for (int i = 0; i < 6; ++i) rs.SetRenderState(kSaved[i], saved[i]);
    rs.SetSamplerState(0, SS_ADDRESSU, savedU);
    rs.SetSamplerState(0, SS_ADDRESSV, savedV);
    return triangles;
}

int32_t Sprite_DrawVectorTiled(CSprite* sprite, int32_t frame, float x, float y, float xScale, float yScale,
                               bool tileH, bool tileV, float areaLeft, float areaTop, float areaWidth,
                               float areaHeight, uint32_t colour, float alpha) {
    if (!sprite || xScale == 0 || yScale == 0) return 0;
    struct Axis {
        double first = 0;
        int64_t count = 1;
    };
    // Tiles sit on a lattice through (x, y), one tile apart; the first one
    // starts at or before the area's start and the count covers the area
    // with a tile to spare. An axis that is not tiled has its one copy at
    // the given coordinate.
    auto axis = [](bool tiled, double at, double origin, double scale, double size, double start, double extent) {
        Axis a;
        if (!tiled) {
            a.first = at;
            return a;
        }
        const double tile = std::fabs(scale) * size;
        if (!(tile > 1e-4)) return Axis{at, 0};
        double offset = origin * scale;
        if (offset < 0) offset += tile;
        double rest = std::fmod(at - start - offset, tile);
        if (rest < 0) rest += tile;
        a.first = start + offset + rest - (rest > 0 ? tile : 0);
        a.count = (int64_t)std::ceil(extent / tile) + 1;
        return a;
    };
    const Axis h = axis(tileH, x, sprite->xOrigin, xScale, sprite->width, areaLeft, areaWidth);
    const Axis v = axis(tileV, y, sprite->yOrigin, yScale, sprite->height, areaTop, areaHeight);
    if (h.count < 1 || v.count < 1 || h.count * v.count > kMaxVectorTiles) return 0;
    const double stepX = std::fabs(xScale) * sprite->width, stepY = std::fabs(yScale) * sprite->height;
    int32_t triangles = 0;
    for (int64_t r = 0; r < v.count; ++r)
        for (int64_t c = 0; c < h.count; ++c)
            triangles += Sprite_DrawVectorFrame(sprite, frame, (float)(h.first + (double)c * stepX),
                                                (float)(v.first + (double)r * stepY), xScale, yScale, 0, colour,
                                                alpha);
    return triangles;
}
