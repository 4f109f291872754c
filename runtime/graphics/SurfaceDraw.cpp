// Drawing surfaces: the helpers behind the draw_surface builtins, and the
// builtins themselves. A surface is drawn from its render target with its
// origin at the top-left corner.
#include <cmath>

#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/graphics/Camera.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/Surface.h"
#include "runtime/graphics/SurfaceDraw.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/GraphicsUpcalls.h"

namespace {

const char* const MISSING = "Trying to use non-existing surface.";

// A quad of the part (left, top, w, h) of a surface of size sw x sh, placed
// with its top-left at (x, y), scaled and turned by radians about (x, y).
void Quad(GPUTexture* t, float sw, float sh, float left, float top, float w, float h, float x, float y, float xs,
          float ys, float radians, const uint32_t colours[4]) {
    float c = std::cos(radians), s = std::sin(radians);
    auto at = [&](float dx, float dy, float* ox, float* oy) {
        dx *= xs;
        dy *= ys;
        *ox = x + dx * c + dy * s;
        *oy = y - dx * s + dy * c;
    };
    float x1, y1, x2, y2, x3, y3, x4, y4;
    at(0, 0, &x1, &y1);
    at(w, 0, &x2, &y2);
    at(w, h, &x3, &y3);
    at(0, h, &x4, &y4);
    Texture_EmitQuad(t, x1, y1, x2, y2, x3, y3, x4, y4, left / sw, top / sh, (left + w) / sw, (top + h) / sh,
                     colours);
}

bool Size(int32_t id, GPUTexture** t, float* w, float* h) {
    *t = Surface_GetGPUTexture(id);
    *w = (float)Surface_GetWidth(id);
    *h = (float)Surface_GetHeight(id);
    return *t && *w > 0 && *h > 0;
}

}  // namespace

void Surface_Draw(int32_t id, float x, float y) {
    GPUTexture* t;
    float w, h;
    if (!Size(id, &t, &w, &h)) return;
    Quad(t, w, h, 0, 0, w, h, x, y, 1, 1, 0, Texture_CornerColours(0xFFFFFF, Graphics_GetAlpha()));
}

void Surface_DrawExt(int32_t id, float x, float y, float xs, float ys, float angle, uint32_t colour, float alpha) {
    GPUTexture* t;
    float w, h;
    if (!Size(id, &t, &w, &h)) return;
    Quad(t, w, h, 0, 0, w, h, x, y, xs, ys, angle * 0.017453292f, Texture_CornerColours(colour, alpha));
}

void Surface_DrawStretchedExt(int32_t id, float x, float y, float width, float height, uint32_t colour,
                              float alpha) {
    GPUTexture* t;
    float w, h;
    if (width <= 0 || height <= 0 || !Size(id, &t, &w, &h)) return;
    Quad(t, w, h, 0, 0, w, h, x, y, width / w, height / h, 0, Texture_CornerColours(colour, alpha));
}

void Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y, float xs,
                         float ys, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    GPUTexture* t;
    float w, h;
    if (!Size(id, &t, &w, &h)) return;
    // Only the part that lies on the surface is drawn, moved by what was cut.
    float l = std::fmax(left, 0.0f), tp = std::fmax(top, 0.0f);
    float r = std::fmin(left + width, w), b = std::fmin(top + height, h);
    if (r <= l || b <= tp) return;
    uint32_t colours[4];
    const uint32_t given[4] = {c1, c2, c3, c4};
    for (int i = 0; i < 4; ++i) colours[i] = Texture_CornerColours(given[i], alpha)[i];
    float radians = angle * 0.017453292f, c = std::cos(radians), s = std::sin(radians);
    float dx = (l - left) * xs, dy = (tp - top) * ys;
    Quad(t, w, h, l, tp, r - l, b - tp, x + dx * c + dy * s, y - dx * s + dy * c, xs, ys, radians, colours);
}

bool Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y, float xs,
                      float ys, uint32_t colour, float alpha) {
    GPUTexture* t;
    float w, h;
    if (!Size(id, &t, &w, &h)) {
        Error_Raise("%s", MISSING);
        return false;
    }
    float l = std::fmax(left, 0.0f), tp = std::fmax(top, 0.0f);
    float r = std::fmin(left + width, w), b = std::fmin(top + height, h);
    if (r <= l || b <= tp) return true;
    Quad(t, w, h, l, tp, r - l, b - tp, x + (l - left) * xs, y + (tp - top) * ys, xs, ys, 0,
         Texture_CornerColours(colour, alpha));
    return true;
}

void Surface_DrawTiled(int32_t id, float x, float y, float xs, float ys, bool across, bool down, float viewLeft,
                       float viewTop, float viewWidth, float viewHeight, uint32_t colour, float alpha) {
    GPUTexture* t;
    float w, h;
    if (!Size(id, &t, &w, &h)) return;
    float tw = w * xs, th = h * ys;
    if (!(std::fabs(tw) >= 0.5f) || !(std::fabs(th) >= 0.5f)) return;
    tw = std::fabs(tw);
    th = std::fabs(th);
    float startX = x, startY = y, endX = x + tw, endY = y + th;
    if (across) {
        startX = x - std::ceil((x - viewLeft) / tw) * tw;
        endX = viewLeft + viewWidth;
    }
    if (down) {
        startY = y - std::ceil((y - viewTop) / th) * th;
        endY = viewTop + viewHeight;
    }
    const uint32_t* colours = Texture_CornerColours(colour, alpha);
    int32_t copies = 0;
    for (float ty = startY; ty < endY && copies < 65536; ty += th)
        for (float tx = startX; tx < endX && copies < 65536; tx += tw, ++copies)
            Quad(t, w, h, 0, 0, w, h, tx, ty, xs, ys, 0, colours);
}

// ---- Builtins ----

namespace {

float F(RValue* a, int n) { return Arg_GetFloat(a, n); }
uint32_t C(RValue* a, int n) { return (uint32_t)Arg_GetInt32(a, n); }
int32_t S(RValue* a) { return Arg_GetInt32(a, 0); }

bool Exists(RValue* args) {
    if (Surface_Exists(S(args))) return true;
    Error_Raise("%s", MISSING);
    return false;
}

bool RoomRect(float* w, float* h) { return g_GraphicsUpcalls.roomSize && g_GraphicsUpcalls.roomSize(w, h); }

static BUILTIN(DrawSurface) {
    if (Exists(args)) Surface_Draw(S(args), F(args, 1), F(args, 2));
}
static BUILTIN(DrawSurfaceExt) {
    if (Exists(args))
        Surface_DrawExt(S(args), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), C(args, 6), F(args, 7));
}
static BUILTIN(DrawSurfaceGeneral) {
    if (Exists(args))
        Surface_DrawGeneral(S(args), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                            F(args, 7), F(args, 8), F(args, 9), C(args, 10), C(args, 11), C(args, 12), C(args, 13),
                            F(args, 14));
}
static BUILTIN(DrawSurfacePart) {
    Surface_DrawPart(S(args), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), 1, 1, 0xFFFFFF,
                     Graphics_GetAlpha());
}
static BUILTIN(DrawSurfacePartExt) {
    Surface_DrawPart(S(args), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7),
                     F(args, 8), C(args, 9), F(args, 10));
}
static BUILTIN(DrawSurfaceStretched) {
    if (Exists(args))
        Surface_DrawStretchedExt(S(args), F(args, 1), F(args, 2), F(args, 3), F(args, 4), 0xFFFFFF,
                                 Graphics_GetAlpha());
}
static BUILTIN(DrawSurfaceStretchedExt) {
    if (Exists(args))
        Surface_DrawStretchedExt(S(args), F(args, 1), F(args, 2), F(args, 3), F(args, 4), C(args, 5), F(args, 6));
}
static BUILTIN(DrawSurfaceTiled) {
    float w, h;
    if (!RoomRect(&w, &h) || !Exists(args)) return;
    Surface_DrawTiled(S(args), F(args, 1), F(args, 2), 1, 1, true, true, 0, 0, w, h, 0xFFFFFF, Graphics_GetAlpha());
}
static BUILTIN(DrawSurfaceTiledExt) {
    float w, h;
    if (!RoomRect(&w, &h) || !Exists(args)) return;
    Surface_DrawTiled(S(args), F(args, 1), F(args, 2), F(args, 3), F(args, 4), true, true, 0, 0, w, h, C(args, 5),
                      F(args, 6));
}

}  // namespace

void SurfaceDraw_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"draw_surface", DrawSurface, 3},
        {"draw_surface_ext", DrawSurfaceExt, 8},
        {"draw_surface_general", DrawSurfaceGeneral, 15},
        {"draw_surface_part", DrawSurfacePart, 7},
        {"draw_surface_part_ext", DrawSurfacePartExt, 11},
        {"draw_surface_stretched", DrawSurfaceStretched, 5},
        {"draw_surface_stretched_ext", DrawSurfaceStretchedExt, 7},
        {"draw_surface_tiled", DrawSurfaceTiled, 3},
        {"draw_surface_tiled_ext", DrawSurfaceTiledExt, 7},
    };
    Function_AddTable(kBuiltins);
}
