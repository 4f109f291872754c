// The drawing state every drawing builtin reads (colour, alpha, circle
// precision, a few switches, the instance being drawn), the shape and
// primitive builders, the colour helpers, and the builtins over them.
// Main thread only.
#pragma once

#include <cstdint>

#include "runtime/values/RValue.h"

class CInstance;

struct DrawState {
    uint32_t colour = 0xFF000000;         // low 24 bits the colour, top byte kept equal to alpha
    int32_t alpha = 255;                  // 0..255
    uint32_t defaultColour = 0xFFFFFFFF;  // what resets put into colour ("@@DrawColour")
    int32_t circlePrecision = 24;
    float circleCos[65], circleSin[65];
    bool drawEventEnabled = true;
    bool swfAntiAlias = false;
    float swfAntiAliasLevel = 1.0f;
    bool skeletonBlendModes = false;
    bool shaderCornerId = false;
    CInstance* currentDrawInstance = nullptr;
};
extern DrawState g_DrawState;

// Shape coordinates are moved by this much (the second corner of rectangles,
// the ends of lines, points).
constexpr float PRIMITIVE_OFFSET = 1.0f;

uint32_t Graphics_SetColour(uint32_t colour);
uint32_t Graphics_GetColour();
void Graphics_SetAlpha(double alpha);
float Graphics_GetAlpha();
int32_t Graphics_GetCirclePrecision();
void Graphics_SetCirclePrecision(int32_t n);
void Graphics_InitCirclePrecision();
// Four corner words for a quad of this colour and alpha (0..1); static
// storage, overwritten by the next call.
const uint32_t* Graphics_GetCornerColours(uint32_t colour, double alpha);
// Back to the start-up state (colour, alpha, precision, switches).
void DrawState_Reset();

// Results of fixed-length number lists.
void RValue_SetRealArray(RValue* result, int count, const double* values);

// ---- Shapes ----
void Graphics_DrawPoint(float x, float y);
void Graphics_DrawPointColour(float x, float y, uint32_t colour);
void Graphics_DrawLine(float x1, float y1, float x2, float y2);
void Graphics_DrawLineColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2);
void Graphics_DrawLineWidth(float x1, float y1, float x2, float y2, float width);
void Graphics_DrawLineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t c1, uint32_t c2);
void Graphics_DrawArrow(float x1, float y1, float x2, float y2, float size);
void Graphics_DrawRectangle(float x1, float y1, float x2, float y2, bool outline);
void Graphics_DrawRectangleColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3,
                                  uint32_t c4, bool outline);
void Graphics_DrawRoundRect(float x1, float y1, float x2, float y2, float xsize, float ysize, bool outline);
void Graphics_DrawRoundRectColour(float x1, float y1, float x2, float y2, float xsize, float ysize, uint32_t c1,
                                  uint32_t c2, bool outline);
void Graphics_DrawCircle(float x, float y, float r, bool outline);
void Graphics_DrawCircleColour(float x, float y, float r, uint32_t c1, uint32_t c2, bool outline);
void Graphics_DrawEllipse(float x1, float y1, float x2, float y2, bool outline);
void Graphics_DrawEllipseColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, bool outline);
void Graphics_DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
void Graphics_DrawTriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1,
                                 uint32_t c2, uint32_t c3, bool outline);
void Graphics_DrawButton(float x1, float y1, float x2, float y2, bool up);
void Graphics_DrawHealthbar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t min,
                            uint32_t mid, uint32_t max, int32_t direction, bool showBack, bool showBorder);
void Graphics_Clear(uint32_t word);
void Graphics_ClearAlpha(uint32_t colour, double alpha);

// The primitive builder. A texture is -1 (none), a texture page index, or
// a page entry as sprite_get_texture gives it.
void Graphics_PrimitiveBegin(int32_t kind, const RValue* texture);
void Graphics_Vertex(float x, float y);
void Graphics_VertexColour(float x, float y, uint32_t colour, double alpha);
void Graphics_VertexTexture(float x, float y, float u, float v);
void Graphics_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, double alpha);
void Graphics_PrimitiveEnd();

// What the builder needs of the texture pages: the texture of a texture
// argument and, for a page entry, how its coordinates map onto the page.
struct PrimitiveTextureInfo {
    struct GPUTexture* texture = nullptr;
    bool entry = false;  // coordinates are mapped through the entry
    float entryX = 0, entryY = 0, cropWidth = 1, cropHeight = 1, pageWidth = 1, pageHeight = 1;
};
// False when the value names no usable page and is not an entry ("Illegal
// texture supplied."). Installed by the texture pages.
extern bool (*g_PrimitiveTexture)(const RValue* value, PrimitiveTextureInfo* out);
// Draws a path as a line strip; false when no such path. Installed by paths.
extern bool (*g_DrawPathHook)(int32_t path, float x, float y, bool absolute);

// ---- Colours ----
struct ColourHSV {
    float h, s, v;
};
ColourHSV Colour_ToHSV(uint32_t colour);
ColourHSV ColourHSV_Set(float h, float s, float v);
uint32_t ColourHSV_ToRGB(const ColourHSV& hsv);
uint32_t Colour_Merge(uint32_t a, uint32_t b, float amount);
uint32_t Graphics_MakeColourRGB(int32_t red, int32_t green, int32_t blue);

// ---- Builtins ----
// The draw state, shape, primitive and colour builtins.
void Draw_RegisterBuiltins();
// The matrix builtins; with version2 also the matrix stack and lights.
void MatrixLight_RegisterBuiltins(bool version2);
void MatrixLight_Reset();
