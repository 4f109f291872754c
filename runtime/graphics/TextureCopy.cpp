// Quads that land texel for pixel on the render target, copied rather than drawn.
//
// On a renderer without a GPU every pixel a quad covers runs the fragment
// program; a copy of the same rectangle is a copy of memory. The two agree
// exactly when the draw would write each texel unchanged: the quad maps the
// texel rectangle axis-aligned onto whole pixels one to one, the built-in
// program runs with no fog, lighting or colour change, and the texels either
// replace the target (no blending) or, all opaque, blend to themselves.
#include <cmath>

#include "runtime/graphics/BaseSizeDraw.h"
#include "runtime/graphics/Display.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/GraphicsUpcalls.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/Transform.h"
#include "runtime/graphics/VertexBatch.h"

namespace {

// The pixel corner of a point under the matrix m and viewport v (x, y,
// width, height): false when it lies behind the eye or outside the depth
// range.
inline bool PixelUnder(const float* m, const int32_t v[4], float x, float y, float z, double* column, double* row) {
    double cx = x * m[0] + y * m[4] + z * m[8] + m[12];
    double cy = x * m[1] + y * m[5] + z * m[9] + m[13];
    double cz = x * m[2] + y * m[6] + z * m[10] + m[14];
    double cw = x * m[3] + y * m[7] + z * m[11] + m[15];
    if (!(cw > 0)) return false;
    cx /= cw, cy /= cw, cz /= cw;
    if (!(cz >= 0 && cz <= 1)) return false;
    *column = v[0] + (cx + 1) * 0.5 * v[2];
    *row = v[1] + (1 - cy) * 0.5 * v[3];
    return true;
}

}  // namespace

bool GPUTexture_PixelOf(float x, float y, float z, double* column, double* row) {
    int32_t v[4];
    Graphics_GetDeviceViewport(&v[0], &v[1], &v[2], &v[3]);
    return PixelUnder(g_CurrentMatrices.m[MATRIX_WORLD_VIEW_PROJECTION], v, x, y, z, column, row);
}

bool GPUTexture_PixelsOf(const float xs[4], const float ys[4], float z, double columns[4], double rows[4]) {
    int32_t v[4];
    Graphics_GetDeviceViewport(&v[0], &v[1], &v[2], &v[3]);
    const float* m = g_CurrentMatrices.m[MATRIX_WORLD_VIEW_PROJECTION];
    // A flat view (x to columns alone, y to rows alone, depth from z alone,
    // no perspective) and finite corners: the terms PixelUnder would add are
    // zeros and its division one, so the same sums give the same pixels.
    const bool flat = m[1] == 0 && m[2] == 0 && m[3] == 0 && m[4] == 0 && m[6] == 0 && m[7] == 0 && m[11] == 0 &&
                      m[15] == 1 && std::isfinite(z);
    bool finite = flat;
    for (int32_t i = 0; i < 4 && finite; ++i) finite = std::isfinite(xs[i]) && std::isfinite(ys[i]);
    if (!finite) {
        for (int32_t i = 0; i < 4; ++i)
            if (!PixelUnder(m, v, xs[i], ys[i], z, &columns[i], &rows[i])) return false;
        return true;
    }
    const double cz = z * m[10] + m[14];
    if (!(cz >= 0 && cz <= 1)) return false;
    GPUTexture_FlatPixelsOf(m, v, z * m[8], z * m[9], xs, ys, columns, rows);
    return true;
}

bool GPUTexture_PastViewport(const double columns[4], const double rows[4]) {
    int32_t v[4];
    Graphics_GetDeviceViewport(&v[0], &v[1], &v[2], &v[3]);
    // A pixel clear of every side: no rounding brings a pixel centre of the
    // viewport inside the quad.
    const double left = v[0] - 1.0, top = v[1] - 1.0, right = v[0] + v[2] + 1.0, bottom = v[1] + v[3] + 1.0;
    auto all = [](const double* p, auto test) { return test(p[0]) && test(p[1]) && test(p[2]) && test(p[3]); };
    return all(columns, [&](double c) { return c <= left; }) || all(columns, [&](double c) { return c >= right; }) ||
           all(rows, [&](double r) { return r <= top; }) || all(rows, [&](double r) { return r >= bottom; });
}

namespace {

// A whole pixel edge; a corner off by less than this covers the same pixel
// centres and samples the same texels, point or bilinear.
bool Whole(double v, int32_t* out) {
    double r = std::nearbyint(v);
    if (std::fabs(v - r) > 1e-4 || r < -1e9 || r > 1e9) return false;
    *out = (int32_t)r;
    return true;
}

// Whether the pending state writes every texel of the quad unchanged.
bool StateWritesTexelsUnchanged(bool opaque) {
    if (g_GraphicsUpcalls.userShaderCurrent()) return false;
    const RenderStateManager& r = g_RenderStateManager;
    if (r.GetRenderState(RS_FOGENABLE) || r.GetRenderState(RS_LIGHTING) || r.GetRenderState(RS_ZENABLE) ||
        r.GetRenderState(RS_STENCILENABLE) || (r.GetRenderState(RS_COLORWRITEENABLE) & 15) != 15)
        return false;
    // The built-in alpha test throws away texels whose alpha is at most the
    // reference: none of an opaque texture's unless the reference is full.
    if (r.GetRenderState(RS_ALPHATESTENABLE) && (!opaque || r.GetRenderState(RS_ALPHAREF) >= 255)) return false;
    if (!r.GetRenderState(RS_ALPHABLENDENABLE)) return true;
    return opaque && Blend_KeepsOpaqueSource(r.GetRenderState(RS_SRCBLEND), r.GetRenderState(RS_DESTBLEND),
                                             r.GetRenderState(RS_SRCBLENDALPHA), r.GetRenderState(RS_DESTBLENDALPHA));
}

// The corners top-left, top-right, bottom-right, bottom-left of a quad on
// whole pixels, axis-aligned: false when they are not.
bool WholeCorners(const float xs[4], const float ys[4], float z, int32_t cols[4], int32_t rows[4]) {
    for (int32_t i = 0; i < 4; ++i) {
        double c, r;
        if (!GPUTexture_PixelOf(xs[i], ys[i], z, &c, &r) || !Whole(c, &cols[i]) || !Whole(r, &rows[i])) return false;
    }
    return cols[3] == cols[0] && cols[2] == cols[1] && rows[1] == rows[0] && rows[2] == rows[3];
}

}  // namespace

bool GPUTexture_QuadLandsOnPixelBlocks(const float xs[4], const float ys[4], float z, int32_t sw, int32_t sh) {
    int32_t cols[4], rows[4];
    if (sw <= 0 || sh <= 0 || !WholeCorners(xs, ys, z, cols, rows)) return false;
    const int64_t w = (int64_t)cols[1] - cols[0], h = (int64_t)rows[3] - rows[0];
    return w > 0 && h > 0 && w % sw == 0 && h % sh == 0;
}

bool GPUTexture_QuadLandsTexelForPixel(const float xs[4], const float ys[4], float z, int32_t sw, int32_t sh,
                                       bool inViewport, int32_t* column, int32_t* row) {
    // The corners: top-left, top-right, bottom-right, bottom-left of the
    // texel rectangle, on whole pixels, axis-aligned and unmirrored, one
    // pixel a texel (and inside the viewport when asked).
    int32_t cols[4], rows[4];
    if (!WholeCorners(xs, ys, z, cols, rows)) return false;
    if (cols[1] - cols[0] != sw || rows[3] - rows[0] != sh) return false;
    int32_t vx, vy, vw, vh;
    Graphics_GetDeviceViewport(&vx, &vy, &vw, &vh);
    if (inViewport && (cols[0] < vx || rows[0] < vy || cols[1] > vx + vw || rows[3] > vy + vh)) return false;
    *column = cols[0];
    *row = rows[0];
    return true;
}

bool GPUTexture_CopyForQuad(GPUTexture* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, const float xs[4],
                            const float ys[4], float z, const uint32_t colours[4], bool opaque) {
    GfxDevice* d = GR_D3D_Device;
    if (!d || !source || sw <= 0 || sh <= 0) return false;
    // Drawn at a base size, a quad texel for pixel is the batch's to judge.
    if (BaseSize_Drawing()) return false;
    BaseSize_Touch(source);
    for (int32_t i = 0; i < 4; ++i)
        if (colours[i] != 0xFFFFFFFFu) return false;
    if (!StateWritesTexelsUnchanged(opaque)) return false;
    // One colour target, single-sampled, not the source itself.
    const int32_t top = RenderTarget_Top();
    GPUTexture* target = RenderTarget_Get(top, 0);
    for (int32_t slot = 1; slot < 4; ++slot)
        if (RenderTarget_Get(top, slot)) return false;
    GfxTexture* destination = nullptr;
    if (target) {
        if (target == source || !target->deviceObjects || target->deviceObjects->generation != g_DeviceGeneration ||
            (target->deviceObjects->flags & 0x2))
            return false;
        destination = target->deviceObjects->texture;
    } else {
        destination = Display_BackBuffer();
    }
    if (!destination) return false;
    int32_t column = 0, row = 0;
    if (!GPUTexture_QuadLandsTexelForPixel(xs, ys, z, sw, sh, true, &column, &row)) return false;
    GPUTexture_EnsureDeviceObjects(source, true, -1);
    GPUTextureDevice* rec = source->deviceObjects;
    if (!rec || !rec->texture) return false;
    VertexBatch_Flush();
    return d->CopyTextureRegion(destination, column, row, rec->texture, sx, sy, (uint32_t)sw, (uint32_t)sh);
}
