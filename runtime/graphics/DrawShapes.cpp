// The draw state, the shape builders, the primitive builder and the colour
// helpers. Every shape writes its vertices straight into the vertex batch.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/values/Array.h"
#include "runtime/values/Error.h"
#include "runtime/graphics/Camera.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/graphics/Visibility.h"

DrawState g_DrawState;
bool (*g_PrimitiveTexture)(const RValue* value, PrimitiveTextureInfo* out) = nullptr;
bool (*g_DrawPathHook)(int32_t path, float x, float y, bool absolute) = nullptr;

namespace {

constexpr float OFF = PRIMITIVE_OFFSET;

uint32_t WithAlpha(uint32_t colour) { return ((uint32_t)g_DrawState.alpha << 24) | (colour & 0xFFFFFF); }
uint32_t Current() { return g_DrawState.colour; }
float Z() { return Graphics_GetDepth(); }

Vertex16* Alloc16(int32_t prim, uint32_t n) { return (Vertex16*)VertexBatch_Alloc(prim, nullptr, 16, n); }
Vertex24* Alloc24(int32_t prim, uint32_t n) { return (Vertex24*)VertexBatch_Alloc(prim, g_WhiteTexture, 24, n); }

void Put16(Vertex16* v, float x, float y, uint32_t c) { *v = Vertex16{x, y, Z(), c}; }
void Put24(Vertex24* v, float x, float y, uint32_t c) {
    v->x = x;
    v->y = y;
    v->z = Z();
    v->colour = c;
    v->u = 0;
    v->v = 0;
}

bool IsWhole(float f) { return f == std::floor(f); }

// The primitive builder's store.
struct PrimitiveBuilder {
    int32_t kind = 0;
    PrimitiveTextureInfo texture;
    int32_t count = 0;
    Vertex24 store[1001];
};
PrimitiveBuilder g_Builder;

struct WhiteCache {
    double alpha = 1.0;
    uint32_t plain[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    uint32_t ids[4] = {0xFFFEFFFE, 0xFFFEFFFF, 0xFFFFFFFE, 0xFFFFFFFF};
};
WhiteCache g_White;
uint32_t g_Corners[4];

void FillCorners(uint32_t word, uint32_t* plain, uint32_t* ids) {
    for (int i = 0; i < 4; ++i) plain[i] = word;
    uint32_t w = word & ~0x00010001u;
    ids[0] = w;
    ids[1] = w | 0x1;
    ids[2] = w | 0x10000;
    ids[3] = w | 0x10001;
}

}  // namespace

// ---- State ----

uint32_t Graphics_SetColour(uint32_t colour) {
    g_DrawState.colour = ((uint32_t)g_DrawState.alpha << 24) | (colour & 0xFFFFFF);
    return g_DrawState.colour;
}

uint32_t Graphics_GetColour() { return g_DrawState.colour; }

void Graphics_SetAlpha(double alpha) {
    double a = std::max(std::min(alpha, 1.0), 0.0);
    if (std::isnan(alpha)) a = 0;
    g_DrawState.alpha = (int32_t)(a * 255.0);
    g_DrawState.colour = ((uint32_t)g_DrawState.alpha << 24) | (g_DrawState.colour & 0xFFFFFF);
}

float Graphics_GetAlpha() { return (float)g_DrawState.alpha / 255.0f; }
int32_t Graphics_GetCirclePrecision() { return g_DrawState.circlePrecision; }

void Graphics_SetCirclePrecision(int32_t n) {
    if (n < 4)
        n = 4;
    else if (n > 64)
        n = 64;
    else
        n &= ~3;
    g_DrawState.circlePrecision = n;
    for (int i = 0; i <= n; ++i) {
        float angle = (float)(2 * i) * 3.1415927f / (float)n;
        g_DrawState.circleCos[i] = std::cos(angle);
        g_DrawState.circleSin[i] = std::sin(angle);
    }
}

void Graphics_InitCirclePrecision() { Graphics_SetCirclePrecision(24); }

const uint32_t* Graphics_GetCornerColours(uint32_t colour, double alpha) {
    double a = alpha * 255.0;
    uint32_t byte = a > 255 ? 255 : a < 0 ? 0 : (uint32_t)(int32_t)a;
    uint32_t word = (byte << 24) | (colour & 0xFFFFFF);
    if ((colour & 0xFFFFFF) == 0xFFFFFF) {
        if (std::fabs(alpha - g_White.alpha) > 0.0001) {
            g_White.alpha = alpha;
            FillCorners(word, g_White.plain, g_White.ids);
        }
        return g_DrawState.shaderCornerId ? g_White.ids : g_White.plain;
    }
    uint32_t plain[4], ids[4];
    FillCorners(word, plain, ids);
    std::memcpy(g_Corners, g_DrawState.shaderCornerId ? ids : plain, sizeof g_Corners);
    return g_Corners;
}

void DrawState_Reset() {
    g_DrawState = DrawState();
    g_White = WhiteCache();
    Graphics_InitCirclePrecision();
    g_Builder.kind = 0;
    g_Builder.count = 0;
    g_Builder.texture = PrimitiveTextureInfo();
}

void RValue_SetRealArray(RValue* result, int count, const double* values) {
    RValue_SetNewArray(result, count);
    for (int i = 0; i < count; ++i) *Array_GetWritableElement(result, i) = RValue_Real(values[i]);
}

// ---- Shapes ----

void Graphics_DrawPoint(float x, float y) {
    if (Vertex16* v = Alloc16(PRIM_POINTLIST, 1)) Put16(v, x + OFF, y + OFF, Current());
}

void Graphics_DrawPointColour(float x, float y, uint32_t colour) {
    if (Vertex16* v = Alloc16(PRIM_POINTLIST, 1)) Put16(v, x + OFF, y + OFF, WithAlpha(colour));
}

void Graphics_DrawLine(float x1, float y1, float x2, float y2) {
    Vertex16* v = Alloc16(PRIM_LINELIST, 2);
    if (!v) return;
    Put16(&v[0], x1 + OFF, y1 + OFF, Current());
    Put16(&v[1], x2 + OFF, y2 + OFF, Current());
}

void Graphics_DrawLineColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2) {
    Vertex16* v = Alloc16(PRIM_LINELIST, 2);
    if (!v) return;
    Put16(&v[0], x1 + OFF, y1 + OFF, WithAlpha(c1));
    Put16(&v[1], x2 + OFF, y2 + OFF, WithAlpha(c2));
}

namespace {
void WideLine(float x1, float y1, float x2, float y2, float width, uint32_t c1, uint32_t c2) {
    float length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    if (length == 0) return;
    float X1 = x1 + OFF, Y1 = y1 + OFF, X2 = x2 + OFF, Y2 = y2 + OFF;
    float h = width / 2;
    float ox = (Y2 - Y1) * h / length, oy = h * (X2 - X1) / length;
    Vertex16* v = Alloc16(PRIM_TRIANGLEFAN, 4);
    if (!v) return;
    Put16(&v[0], X1 - ox, Y1 + oy, c1);
    Put16(&v[1], X2 - ox, Y2 + oy, c2);
    Put16(&v[2], X2 + ox, Y2 - oy, c2);
    Put16(&v[3], X1 + ox, Y1 - oy, c1);
}
}  // namespace

void Graphics_DrawLineWidth(float x1, float y1, float x2, float y2, float width) {
    WideLine(x1, y1, x2, y2, width, Current(), Current());
}

void Graphics_DrawLineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t c1, uint32_t c2) {
    WideLine(x1, y1, x2, y2, width, WithAlpha(c1), WithAlpha(c2));
}

void Graphics_DrawArrow(float x1, float y1, float x2, float y2, float size) {
    float dx = x2 - x1, dy = y2 - y1;
    float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0) return;
    float s = std::min(length, size);
    float ax = dx * s / length, ay = dy * s / length;
    Graphics_DrawLine(x1, y1, x2, y2);
    Vertex24* v = Alloc24(PRIM_TRIANGLELIST, 3);
    if (!v) return;
    Put24(&v[0], x2 - ax - ay / 3 + OFF, y2 - ay + ax / 3 + OFF, Current());
    Put24(&v[1], x2 + OFF, y2 + OFF, Current());
    Put24(&v[2], x2 - ax + ay / 3 + OFF, y2 - ay - ax / 3 + OFF, Current());
}

void Graphics_DrawRectangle(float x1, float y1, float x2, float y2, bool outline) {
    uint32_t c = Current();
    Graphics_DrawRectangleColour(x1, y1, x2, y2, c, c, c, c, outline);
}

void Graphics_DrawRectangleColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3,
                                  uint32_t c4, bool outline) {
    c1 = WithAlpha(c1);
    c2 = WithAlpha(c2);
    c3 = WithAlpha(c3);
    c4 = WithAlpha(c4);
    float X2 = x2 + OFF, Y2 = y2 + OFF;
    float left = std::min(x1, X2), right = std::max(x1, X2), top = std::min(y1, Y2), bottom = std::max(y1, Y2);
    if (IsWhole(right)) right += 0.01f;
    if (IsWhole(bottom)) bottom += 0.01f;
    if (Visibility_Enabled()) Visibility_NotePlate(left, top, right, bottom, (float)g_DrawState.alpha / 255.0f, nullptr);
    if (!outline) {
        Vertex24 q[4];
        Put24(&q[0], left, top, c1);
        Put24(&q[1], right, top, c2);
        Put24(&q[2], right, bottom, c3);
        Put24(&q[3], left, bottom, c4);
        VertexBatch_AddQuad(g_WhiteTexture, 24, q);
        return;
    }
    Vertex24* v = Alloc24(PRIM_LINESTRIP, 5);
    if (!v) return;
    Put24(&v[0], left, top, c1);
    Put24(&v[1], right, top, c2);
    Put24(&v[2], right, bottom, c3);
    Put24(&v[3], left, bottom, c4);
    Put24(&v[4], left, top, c1);
    Vertex24* p = Alloc24(PRIM_POINTLIST, 4);
    if (!p) return;
    Put24(&p[0], left, top, c1);
    Put24(&p[1], right, top, c2);
    Put24(&p[2], right, bottom, c3);
    Put24(&p[3], left, bottom, c4);
}

namespace {

void BuildRoundRect(float x1, float y1, float x2, float y2, float xsize, float ysize, uint32_t centre, uint32_t edge,
                    bool outline) {
    float X1 = x1 + OFF, Y1 = y1 + OFF, X2 = x2 + OFF, Y2 = y2 + OFF;
    float W = std::fabs(X2 - X1), H = std::fabs(Y2 - Y1);
    float cx = (X1 + X2) / 2, cy = (Y1 + Y2) / 2;
    float sx = std::min(W, xsize), sy = std::min(H, ysize);
    float ax = W / 2 - sx / 2, ay = H / 2 - sy / 2;
    int n = g_DrawState.circlePrecision, q = n / 4;
    const float* C = g_DrawState.circleCos;
    const float* S = g_DrawState.circleSin;
    Vertex24* v = Alloc24(outline ? PRIM_LINESTRIP : PRIM_TRIANGLEFAN, (uint32_t)(n + 6));
    if (!v) return;
    int k = 0;
    Put24(&v[k++], cx, cy, centre);
    auto arc = [&](int from, int to, float ox, float oy) {
        for (int i = from; i <= to; ++i) Put24(&v[k++], cx + ox + sx / 2 * C[i], cy + oy + sy / 2 * S[i], edge);
    };
    arc(0, q, ax, ay);
    arc(q, n / 2, -ax, ay);
    arc(n / 2, 3 * q, -ax, -ay);
    arc(3 * q, n, ax, -ay);
    v[k++] = v[1];
    if (outline) v[0] = v[1];
}

void SortRoundRect(float& x1, float& y1, float& x2, float& y2) {
    float left = std::min(x1, x2), top = std::min(y1, y2), right = std::max(x1, x2), bottom = std::max(y1, y2);
    if (IsWhole(right)) right += 0.01f;
    if (IsWhole(bottom)) bottom += 0.01f;
    x1 = left;
    y1 = top;
    x2 = right;
    y2 = bottom;
}

void BuildEllipse(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline) {
    float X1 = x1 + OFF, Y1 = y1 + OFF, X2 = x2 + OFF, Y2 = y2 + OFF;
    float rx = std::fabs(X1 - X2) / 2, ry = std::fabs(Y1 - Y2) / 2;
    float cx = (X1 + X2) / 2, cy = (Y1 + Y2) / 2;
    int n = g_DrawState.circlePrecision;
    const float* C = g_DrawState.circleCos;
    const float* S = g_DrawState.circleSin;
    if (outline) {
        Vertex16* v = Alloc16(PRIM_LINESTRIP, (uint32_t)(n + 1));
        if (!v) return;
        for (int i = 0; i <= n; ++i) Put16(&v[i], rx * C[i] + cx, ry * S[i] + cy, edge);
        return;
    }
    Vertex16* v = Alloc16(PRIM_TRIANGLELIST, (uint32_t)(3 * n));
    if (!v) return;
    for (int i = 0; i < n; ++i) {
        Put16(&v[3 * i], cx, cy, centre);
        Put16(&v[3 * i + 1], rx * C[i] + cx, ry * S[i] + cy, edge);
        Put16(&v[3 * i + 2], rx * C[i + 1] + cx, ry * S[i + 1] + cy, edge);
    }
}

}  // namespace

void Graphics_DrawRoundRect(float x1, float y1, float x2, float y2, float xsize, float ysize, bool outline) {
    SortRoundRect(x1, y1, x2, y2);
    BuildRoundRect(x1, y1, x2, y2, xsize, ysize, Current(), Current(), outline);
}

void Graphics_DrawRoundRectColour(float x1, float y1, float x2, float y2, float xsize, float ysize, uint32_t c1,
                                  uint32_t c2, bool outline) {
    SortRoundRect(x1, y1, x2, y2);
    BuildRoundRect(x1, y1, x2, y2, xsize, ysize, WithAlpha(c1), WithAlpha(c2), outline);
}

void Graphics_DrawCircle(float x, float y, float r, bool outline) {
    BuildEllipse(x - r, y - r, x + r, y + r, Current(), Current(), outline);
}

void Graphics_DrawCircleColour(float x, float y, float r, uint32_t c1, uint32_t c2, bool outline) {
    BuildEllipse(x - r, y - r, x + r, y + r, WithAlpha(c1), WithAlpha(c2), outline);
}

void Graphics_DrawEllipse(float x1, float y1, float x2, float y2, bool outline) {
    BuildEllipse(x1, y1, x2, y2, Current(), Current(), outline);
}

void Graphics_DrawEllipseColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, bool outline) {
    BuildEllipse(x1, y1, x2, y2, WithAlpha(c1), WithAlpha(c2), outline);
}

namespace {
void Triangle(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2, uint32_t c3,
              bool outline) {
    Vertex24* v = Alloc24(outline ? PRIM_LINESTRIP : PRIM_TRIANGLELIST, outline ? 4 : 3);
    if (!v) return;
    Put24(&v[0], x1 + OFF, y1 + OFF, c1);
    Put24(&v[1], x2 + OFF, y2 + OFF, c2);
    Put24(&v[2], x3 + OFF, y3 + OFF, c3);
    if (outline) v[3] = v[0];
}
}  // namespace

void Graphics_DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline) {
    Triangle(x1, y1, x2, y2, x3, y3, Current(), Current(), Current(), outline);
}

void Graphics_DrawTriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1,
                                 uint32_t c2, uint32_t c3, bool outline) {
    Triangle(x1, y1, x2, y2, x3, y3, WithAlpha(c1), WithAlpha(c2), WithAlpha(c3), outline);
}

void Graphics_DrawButton(float x1, float y1, float x2, float y2, bool up) {
    uint32_t light = up ? 0xFFFFFF : 0x808080, dark = up ? 0x808080 : 0xFFFFFF;
    Graphics_DrawTriangleColour(x1, y1, x2, y1, x1, y2, light, light, light, false);
    Graphics_DrawTriangleColour(x1, y2, x2, y1, x2, y2, dark, dark, dark, false);
    uint32_t c = Current();
    Graphics_DrawRectangleColour(x1 + 2, y1 + 2, x2 - 2, y2 - 2, c, c, c, c, false);
}

void Graphics_DrawHealthbar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t min,
                            uint32_t mid, uint32_t max, int32_t direction, bool showBack, bool showBorder) {
    if (showBack) {
        Graphics_DrawRectangleColour(x1, y1, x2, y2, back, back, back, back, false);
        if (showBorder) Graphics_DrawRectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
    }
    amount = std::max(0.0f, std::min(100.0f, amount));
    if (amount == 0) return;
    float f = amount / 100;
    switch (direction) {
    case 1: x1 = x2 - (x2 - x1) * f; break;
    case 2: y2 = y1 + (y2 - y1) * f; break;
    case 3: y1 = y2 - (y2 - y1) * f; break;
    default: x2 = x1 + (x2 - x1) * f; break;
    }
    uint32_t c = amount > 50 ? Colour_Merge(mid, max, (amount - 50) / 50) : Colour_Merge(min, mid, amount / 50);
    Graphics_DrawRectangleColour(x1, y1, x2, y2, c, c, c, c, false);
    if (showBorder) Graphics_DrawRectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
}

void Graphics_Clear(uint32_t word) {
    VertexBatch_Flush();
    Graphics_ClearTargets(word, 1.0f, 7);
}

void Graphics_ClearAlpha(uint32_t colour, double alpha) {
    double a = std::max(0.0, std::min(1.0, alpha)) * 255.0;
    if (std::isnan(alpha)) a = 0;
    Graphics_Clear(((uint32_t)a << 24) | colour);
}

// ---- Primitive builder ----

void Graphics_PrimitiveBegin(int32_t kind, const RValue* texture) {
    g_Builder.kind = kind;
    g_Builder.count = 0;
    g_Builder.texture = PrimitiveTextureInfo();
    if (!texture) return;
    uint32_t k = texture->kind & KIND_MASK;
    bool none = (k == VALUE_REAL || k == VALUE_BOOL) ? texture->real == -1
                : k == VALUE_INT32                    ? texture->v32 == -1
                : k == VALUE_INT64                    ? texture->v64 == -1
                                                      : false;
    if (none || k == VALUE_UNDEFINED) return;
    PrimitiveTextureInfo info;
    if (!g_PrimitiveTexture || !g_PrimitiveTexture(texture, &info)) {
        Error_Raise("Illegal texture supplied.");
        return;
    }
    g_Builder.texture = info;
}

namespace {
void AddVertex(float x, float y, uint32_t colour, float u, float v) {
    if (g_Builder.count >= 1001) return;
    const PrimitiveTextureInfo& t = g_Builder.texture;
    if (t.entry) {
        u = (t.entryX + u * t.cropWidth) / t.pageWidth;
        v = (t.entryY + v * t.cropHeight) / t.pageHeight;
    }
    Vertex24& out = g_Builder.store[g_Builder.count++];
    out = Vertex24{u, v, colour, x, y, Z()};
}

uint32_t AlphaWord(uint32_t colour, double alpha) {
    double a = std::max(0.0, std::min(1.0, alpha)) * 255.0;
    if (std::isnan(alpha)) a = 0;
    return ((uint32_t)a << 24) | (colour & 0xFFFFFF);
}
}  // namespace

void Graphics_Vertex(float x, float y) { AddVertex(x, y, Current(), 0, 0); }
void Graphics_VertexColour(float x, float y, uint32_t colour, double alpha) {
    AddVertex(x, y, AlphaWord(colour, alpha), 0, 0);
}
void Graphics_VertexTexture(float x, float y, float u, float v) { AddVertex(x, y, Current(), u, v); }
void Graphics_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, double alpha) {
    AddVertex(x, y, AlphaWord(colour, alpha), u, v);
}

void Graphics_PrimitiveEnd() {
    int32_t kind = g_Builder.kind, n = g_Builder.count;
    if (kind < 1 || kind > 6) return;
    int32_t primitives = kind == PRIM_POINTLIST ? n
                         : kind == PRIM_LINELIST ? n / 2
                         : kind == PRIM_LINESTRIP ? n - 1
                         : kind == PRIM_TRIANGLELIST ? n / 3
                                                     : n - 2;
    if (primitives < 1) return;
    GPUTexture* texture = g_Builder.texture.texture ? g_Builder.texture.texture : g_WhiteTexture;
    void* out = VertexBatch_Alloc(kind, texture, 24, (uint32_t)n);
    if (out) std::memcpy(out, g_Builder.store, sizeof(Vertex24) * (size_t)n);
}

// ---- Colours ----

ColourHSV Colour_ToHSV(uint32_t colour) {
    float r = (float)(colour & 0xFF) / 255.0f, g = (float)((colour >> 8) & 0xFF) / 255.0f,
          b = (float)((colour >> 16) & 0xFF) / 255.0f;
    float max = std::max(r, std::max(g, b)), min = std::min(r, std::min(g, b)), delta = max - min;
    float s = 0, hue = 0;
    if (max != 0) {
        s = delta / max;
        if (s != 0) {
            if (r == max)
                hue = (g - b) * 60 / delta;
            else if (g == max)
                hue = (b - r) * 60 / delta + 120;
            else
                hue = (r - g) * 60 / delta + 240;
            if (hue < 0) hue += 360;
        }
    }
    auto clamp = [](float f) { return f < 0 ? 0.0f : f > 255 ? 255.0f : f; };
    return ColourHSV{clamp(hue * 255 / 360), clamp(s * 255), clamp(max * 255)};
}

ColourHSV ColourHSV_Set(float h, float s, float v) {
    auto clamp = [](float f) { return f < 0 ? 0.0f : f > 255 ? 255.0f : f; };
    return ColourHSV{clamp(h), clamp(s), clamp(v)};
}

uint32_t ColourHSV_ToRGB(const ColourHSV& hsv) {
    float degrees = hsv.h * 360 / 255;
    if (degrees == 360) degrees = 0;
    float s = hsv.s / 255, v = hsv.v / 255;
    float r, g, b;
    if (s == 0) {
        r = g = b = v;
    } else {
        float h = degrees / 60;
        int i = (int)h;
        float f = h - (float)i;
        float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
        switch (i) {
        case 0: r = v, g = t, b = p; break;
        case 1: r = q, g = v, b = p; break;
        case 2: r = p, g = v, b = t; break;
        case 3: r = p, g = q, b = v; break;
        case 4: r = t, g = p, b = v; break;
        default: r = v, g = p, b = q; break;
        }
    }
    auto byte = [](float c) -> uint32_t {
        float x = c * 255 + 0.5f;
        if (x >= 255) return 255;
        if (x < 0) return 0;
        return (uint32_t)(int32_t)x;
    };
    return (byte(b) << 16) | (byte(g) << 8) | byte(r);
}

uint32_t Colour_Merge(uint32_t a, uint32_t b, float amount) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        float ca = (float)((a >> shift) & 0xFF), cb = (float)((b >> shift) & 0xFF);
        float mixed = ca * (1 - amount) + cb * amount;
        int64_t rounded = (int64_t)std::nearbyint((double)mixed);
        out |= ((uint32_t)rounded & 0xFF) << shift;
    }
    return out;
}

uint32_t Graphics_MakeColourRGB(int32_t red, int32_t green, int32_t blue) {
    return ((uint32_t)(blue & 0xFF) << 16) | ((uint32_t)(green & 0xFF) << 8) | (uint32_t)(red & 0xFF);
}
