#include "runtime/graphics/BatchRows.h"

#include <cmath>
#include <cstring>

#include "runtime/graphics/Display.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/GfxDevice.h"
#include "runtime/graphics/GraphicsUpcalls.h"
#include "runtime/graphics/NearestWhole.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/Shader.h"
#include "runtime/graphics/Transform.h"
#include "runtime/graphics/VertexBatch.h"

namespace {

// How far from a whole number a position or texel coordinate may be and
// still count as on it; an edge this close to a pixel's centre is left as
// it is (the rounding could go either way).
constexpr double kOn = 1e-3;

bool Whole(double v) { return std::fabs(v - NearestWhole(v)) <= kOn; }

// One quad of the batch as a rectangle: its corners' positions (x, y) and
// texture coordinates (u, v) by side, in the target's pixels and in texels.
struct Row {
    float left, right, top, bottom;           // positions, as given
    float uLeft, uRight, vTop, vBottom;       // texture coordinates at each side
    double pxLeft, pxRight, pxTop, pxBottom;  // the sides in the target's pixels
    uint32_t colour;
    float z;
};

// The target's pixels of a position: the matrix maps x to columns alone and
// y to rows alone, with no depth in the division.
struct Mapping {
    double sx, ox, sy, oy, zx, zy;
    double Column(float x, float z) const { return ox + sx * x + zx * z; }
    double Line(float y, float z) const { return oy + sy * y + zy * z; }
};

bool MappingOf(Mapping* out) {
    const float* m = g_CurrentMatrices.m[MATRIX_WORLD_VIEW_PROJECTION];
    if (m[1] != 0 || m[4] != 0 || m[3] != 0 || m[7] != 0 || m[11] != 0 || m[15] != 1) return false;
    int32_t vx, vy, vw, vh;
    Graphics_GetDeviceViewport(&vx, &vy, &vw, &vh);
    // column = vx + (cx + 1) / 2 * vw, row = vy + (1 - cy) / 2 * vh
    out->sx = 0.5 * vw * m[0], out->zx = 0.5 * vw * m[8], out->ox = vx + 0.5 * vw * (m[12] + 1);
    out->sy = -0.5 * vh * m[5], out->zy = -0.5 * vh * m[9], out->oy = vy + 0.5 * vh * (1 - m[13]);
    return out->sx > 0 && out->sy > 0;
}

bool ReadCorners(const Vertex24 (&c)[4], Row* r);

// Quad q of the batch (format 24) as a row: false when it is not an
// axis-aligned rectangle of one colour and depth whose u follows its column
// and v its row.
bool ReadRow(const VertexBatch& b, uint32_t q, const Mapping& map, Row* r) {
    Vertex24 c[4];
    std::memcpy(c, b.vertices + (size_t)q * 4 * sizeof(Vertex24), sizeof c);
    // Most quads are written top-left, top-right, bottom-right, bottom-left
    // (a part drawn unturned and unmirrored): told at once.
    const uint32_t colour = c[0].colour;
    if (c[0].x == c[3].x && c[1].x == c[2].x && c[0].y == c[1].y && c[2].y == c[3].y && c[0].x < c[1].x &&
        c[0].y < c[2].y && c[0].u == c[3].u && c[1].u == c[2].u && c[0].v == c[1].v && c[2].v == c[3].v &&
        c[1].colour == colour && c[2].colour == colour && c[3].colour == colour && c[1].z == c[0].z &&
        c[2].z == c[0].z && c[3].z == c[0].z) {
        r->left = c[0].x, r->right = c[1].x, r->top = c[0].y, r->bottom = c[2].y;
        r->uLeft = c[0].u, r->uRight = c[1].u, r->vTop = c[0].v, r->vBottom = c[2].v;
    } else if (!ReadCorners(c, r)) {
        return false;
    }
    r->colour = c[0].colour, r->z = c[0].z;
    r->pxLeft = map.Column(r->left, r->z), r->pxRight = map.Column(r->right, r->z);
    r->pxTop = map.Line(r->top, r->z), r->pxBottom = map.Line(r->bottom, r->z);
    return true;
}

// The rectangle of any four corners, in whatever order: false when they
// are not an axis-aligned rectangle of one colour and depth whose u follows
// its column and v its row.
bool ReadCorners(const Vertex24 (&c)[4], Row* r) {
    r->left = r->right = c[0].x, r->top = r->bottom = c[0].y;
    for (const Vertex24& v : c) {
        if (v.colour != c[0].colour || v.z != c[0].z) return false;
        if (v.x != r->left) r->right = v.x;
        if (v.y != r->top) r->bottom = v.y;
    }
    if (r->left > r->right) std::swap(r->left, r->right);
    if (r->top > r->bottom) std::swap(r->top, r->bottom);
    if (!(r->left < r->right) || !(r->top < r->bottom)) return false;
    bool seen[4] = {};
    for (const Vertex24& v : c) {
        const bool left = v.x == r->left, top = v.y == r->top;
        if ((!left && v.x != r->right) || (!top && v.y != r->bottom)) return false;
        float& u = left ? r->uLeft : r->uRight;
        float& w = top ? r->vTop : r->vBottom;
        bool& su = seen[left ? 0 : 1];
        bool& sv = seen[top ? 2 : 3];
        if ((su && u != v.u) || (sv && w != v.v)) return false;
        u = v.u, w = v.v, su = sv = true;
    }
    // Two triangles c0 c1 c2 and c2 c3 c0 cover the rectangle when c0 and
    // c2 are opposite corners, and c1 and c3.
    return c[0].x != c[2].x && c[0].y != c[2].y && c[1].x != c[3].x && c[1].y != c[3].y;
}

// Whether the pixels of a row follow from its pixel edges alone, whatever
// the fraction of a pixel its sides are off them: no side near a pixel's
// centre, the top on a pixel edge, each texel over whole pixels from a texel
// edge on each side.
bool Steady(const Row& r, double tw, double th) {
    auto offCentre = [](double v) { return std::fabs(v - NearestWhole(v)) < 0.5 - kOn; };
    if (!offCentre(r.pxLeft) || !offCentre(r.pxRight) || !Whole(r.pxTop) || !Whole(r.pxBottom)) return false;
    if (tw == 0) return true;  // no texture: the pixels covered are all there is
    const double texelsX = ((double)r.uRight - r.uLeft) * tw, texelsY = ((double)r.vBottom - r.vTop) * th;
    if (!Whole(r.uLeft * tw) || !Whole(r.vTop * th) || !Whole(texelsX) || !Whole(texelsY)) return false;
    const double nx = NearestWhole(texelsX), ny = NearestWhole(texelsY);
    if (nx < 1 || ny < 1) return false;
    // As wide as the pixels it covers (so each texel spans the same whole
    // pixels from its left side, wherever within a pixel that lies).
    const double columns = NearestWhole(r.pxRight) - NearestWhole(r.pxLeft);
    const double lines = NearestWhole(r.pxBottom) - NearestWhole(r.pxTop);
    return columns > 0 && lines > 0 && std::fabs(r.pxRight - r.pxLeft - columns) <= kOn &&
           WholeMultipleOf(columns, nx) && WholeMultipleOf(lines, ny);
}

// Whether row b, right after a (all the rows joined so far), goes on it.
bool Continues(const Row& a, const Row& b, double tw, double th) {
    if (b.colour != a.colour || b.z != a.z || b.uLeft != a.uLeft || b.uRight != a.uRight) return false;
    if (NearestWhole(b.pxLeft) != NearestWhole(a.pxLeft) || NearestWhole(b.pxRight) != NearestWhole(a.pxRight))
        return false;
    if (NearestWhole(b.pxTop) != NearestWhole(a.pxBottom)) return false;
    if (tw == 0) return true;
    if (NearestWhole(b.vTop * th) != NearestWhole(a.vBottom * th)) return false;
    // The same pixel lines a texel row.
    const double la = NearestWhole(a.pxBottom) - NearestWhole(a.pxTop);
    const double lb = NearestWhole(b.pxBottom) - NearestWhole(b.pxTop);
    return la * NearestWhole(((double)b.vBottom - b.vTop) * th) == lb * NearestWhole(((double)a.vBottom - a.vTop) * th);
}

// The corners of quad q whose position is at the bottom of the rectangle
// move to the bottom of b.
void Extend(VertexBatch& batch, uint32_t q, float bottom, const Row& b) {
    auto* c = (Vertex24*)(batch.vertices + (size_t)q * 4 * sizeof(Vertex24));
    for (int i = 0; i < 4; ++i)
        if (c[i].y == bottom) c[i].y = b.bottom, c[i].v = b.vBottom;
}

}  // namespace

uint32_t VertexBatch_JoinRows() {
    VertexBatch& b = g_VertexBatch;
    if (!b.quads || b.primType != PRIM_TRIANGLELIST || b.format != 24 || b.count < 8 || b.count % 4 != 0) return 0;
    GfxDevice* d = GR_D3D_Device;
    if (!d || d->Caps().driverType != GFX_DRIVER_WARP) return 0;
    // The texels a pixel takes must follow from where it lies alone: the
    // nearest texel, through the built-in programs or a user shader whose
    // pixels follow from their texel.
    const RenderStateManager& rs = g_RenderStateManager;
    if (g_GraphicsUpcalls.userShaderCurrent() && (!Shader_Current() || !Shader_Current()->texelOnly)) return 0;
    const GPUTexture* texture = b.texture && b.texture != g_WhiteTexture ? b.texture : nullptr;
    if (texture && (rs.GetSamplerState(b.textureStage, SS_MAGFILTER) != 0 ||
                    rs.GetSamplerState(b.textureStage, SS_MINFILTER) != 0))
        return 0;
    Mapping map;
    if (!MappingOf(&map)) return 0;
    const double tw = texture ? texture->width : 0, th = texture ? texture->height : 0;
    const uint32_t quads = b.count / 4;
    uint32_t out = 0;       // quads kept so far
    // Quad out - 1 is a rectangle that rows may go on from: its first row's
    // steadiness is told only when a row would go on it (most rows of a
    // batch go on nothing: the wave's were joined as they were drawn).
    bool open = false;
    enum : int8_t { kUntold, kSteady, kUnsteady } openSteady = kUntold;
    Row joined{}, row{};
    for (uint32_t q = 0; q < quads; ++q) {
        const bool read = ReadRow(b, q, map, &row);
        if (open && read && Continues(joined, row, tw, th)) {
            if (openSteady == kUntold) openSteady = Steady(joined, tw, th) ? kSteady : kUnsteady;
            if (openSteady == kSteady && Steady(row, tw, th)) {
                Extend(b, out - 1, joined.bottom, row);
                joined.bottom = row.bottom, joined.vBottom = row.vBottom, joined.pxBottom = row.pxBottom;
                continue;
            }
        }
        if (out != q) std::memcpy(b.vertices + (size_t)out * 4 * sizeof(Vertex24),
                                  b.vertices + (size_t)q * 4 * sizeof(Vertex24), 4 * sizeof(Vertex24));
        ++out;
        open = read;
        openSteady = kUntold;
        joined = row;
    }
    const uint32_t gone = quads - out;
    if (gone == 0) return 0;
    const bool opaque = b.opaqueVertices == b.count;
    b.count = out * 4;
    if (opaque) b.opaqueVertices = b.count;
    return gone;
}
