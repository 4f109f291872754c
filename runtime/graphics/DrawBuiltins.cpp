// The draw state, shape, primitive and colour builtins.
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/graphics/DrawState.h"

namespace {

float F(RValue* a, int n) { return Arg_GetFloat(a, n); }
uint32_t C(RValue* a, int n) { return (uint32_t)Arg_GetInt32(a, n); }
bool B(RValue* a, int n) { return Arg_GetBool(a, n); }
void Real(RValue* result, double d) { *result = RValue_Real(d); }

// ---- Draw state ----
static BUILTIN(DrawSetColour) { Graphics_SetColour(C(args, 0)); }
static BUILTIN(DrawGetColour) { Real(result, g_DrawState.colour & 0xFFFFFF); }
static BUILTIN(DrawSetAlpha) { Graphics_SetAlpha(Arg_GetReal(args, 0)); }
static BUILTIN(DrawGetAlpha) { Real(result, Graphics_GetAlpha()); }
static BUILTIN(DrawSetCirclePrecision) { Graphics_SetCirclePrecision(Arg_GetInt32(args, 0)); }
static BUILTIN(DrawGetCirclePrecision) { Real(result, g_DrawState.circlePrecision); }
static BUILTIN(DrawEnableDrawEvent) { g_DrawState.drawEventEnabled = B(args, 0); }
static BUILTIN(DrawEnableSwfAa) { g_DrawState.swfAntiAlias = B(args, 0); }
static BUILTIN(DrawSetSwfAaLevel) {
    float f = F(args, 0);
    g_DrawState.swfAntiAliasLevel = f < 0 ? 0.0f : f > 1 ? 1.0f : f;
}
static BUILTIN(DrawGetSwfAaLevel) { Real(result, g_DrawState.swfAntiAliasLevel); }
static BUILTIN(DrawEnableSkeletonBlendmodes) {
    g_DrawState.skeletonBlendModes = B(args, 0);
    Real(result, -1);
}
static BUILTIN(DrawGetEnableSkeletonBlendmodes) { Real(result, g_DrawState.skeletonBlendModes ? 1 : 0); }
static BUILTIN(ShaderEnableCornerId) { g_DrawState.shaderCornerId = B(args, 0); }
static BUILTIN(DisplaySetWindowsAlternateSync) { Real(result, 0); }

// ---- Shapes ----
static BUILTIN(DrawPoint) { Graphics_DrawPoint(F(args, 0), F(args, 1)); }
static BUILTIN(DrawPointColour) { Graphics_DrawPointColour(F(args, 0), F(args, 1), C(args, 2)); }
static BUILTIN(DrawLine) { Graphics_DrawLine(F(args, 0), F(args, 1), F(args, 2), F(args, 3)); }
static BUILTIN(DrawLineColour) {
    Graphics_DrawLineColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), C(args, 4), C(args, 5));
}
static BUILTIN(DrawLineWidth) { Graphics_DrawLineWidth(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4)); }
static BUILTIN(DrawLineWidthColour) {
    Graphics_DrawLineWidthColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), C(args, 5), C(args, 6));
}
static BUILTIN(DrawArrow) { Graphics_DrawArrow(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4)); }
static BUILTIN(DrawRectangle) { Graphics_DrawRectangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), B(args, 4)); }
static BUILTIN(DrawRectangleColour) {
    Graphics_DrawRectangleColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), C(args, 4), C(args, 5), C(args, 6),
                                 C(args, 7), B(args, 8));
}
static BUILTIN(DrawRoundRect) {
    Graphics_DrawRoundRect(F(args, 0), F(args, 1), F(args, 2), F(args, 3), 10, 10, B(args, 4));
}
static BUILTIN(DrawRoundRectExt) {
    Graphics_DrawRoundRect(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                           Arg_GetReal(args, 6) > 0);
}
static BUILTIN(DrawRoundRectColour) {
    Graphics_DrawRoundRectColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), 10, 10, C(args, 4), C(args, 5),
                                 B(args, 6));
}
static BUILTIN(DrawRoundRectColourExt) {
    Graphics_DrawRoundRectColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), C(args, 6),
                                 C(args, 7), B(args, 8));
}
static BUILTIN(DrawCircle) { Graphics_DrawCircle(F(args, 0), F(args, 1), F(args, 2), B(args, 3)); }
static BUILTIN(DrawCircleColour) {
    Graphics_DrawCircleColour(F(args, 0), F(args, 1), F(args, 2), C(args, 3), C(args, 4), B(args, 5));
}
static BUILTIN(DrawEllipse) { Graphics_DrawEllipse(F(args, 0), F(args, 1), F(args, 2), F(args, 3), B(args, 4)); }
static BUILTIN(DrawEllipseColour) {
    Graphics_DrawEllipseColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), C(args, 4), C(args, 5), B(args, 6));
}
static BUILTIN(DrawTriangle) {
    Graphics_DrawTriangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                          Arg_GetReal(args, 6) > 0);
}
static BUILTIN(DrawTriangleColour) {
    Graphics_DrawTriangleColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), C(args, 6),
                                C(args, 7), C(args, 8), B(args, 9));
}
static BUILTIN(DrawButton) { Graphics_DrawButton(F(args, 0), F(args, 1), F(args, 2), F(args, 3), B(args, 4)); }
static BUILTIN(DrawHealthbar) {
    uint32_t min = C(args, 6), max = C(args, 7);
    Graphics_DrawHealthbar(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), C(args, 5), min,
                           Colour_Merge(min, max, 0.5f), max, Arg_GetInt32(args, 8), B(args, 9), B(args, 10));
}
static BUILTIN(DrawClear) { Graphics_Clear(C(args, 0) | 0xFF000000u); }
static BUILTIN(DrawClearAlpha) { Graphics_ClearAlpha(C(args, 0), Arg_GetReal(args, 1)); }
static BUILTIN(DrawPrimitiveBegin) { Graphics_PrimitiveBegin(Arg_GetInt32(args, 0), nullptr); }
static BUILTIN(DrawPrimitiveBeginTexture) { Graphics_PrimitiveBegin(Arg_GetInt32(args, 0), &args[1]); }
static BUILTIN(DrawVertex) { Graphics_Vertex(F(args, 0), F(args, 1)); }
static BUILTIN(DrawVertexColour) {
    Graphics_VertexColour(F(args, 0), F(args, 1), C(args, 2), Arg_GetReal(args, 3));
}
static BUILTIN(DrawVertexTexture) { Graphics_VertexTexture(F(args, 0), F(args, 1), F(args, 2), F(args, 3)); }
static BUILTIN(DrawVertexTextureColour) {
    Graphics_VertexTextureColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), C(args, 4), Arg_GetReal(args, 5));
}
static BUILTIN(DrawPrimitiveEnd) { Graphics_PrimitiveEnd(); }
static BUILTIN(DrawPath) {
    int32_t path = Arg_GetInt32(args, 0);
    if (!g_DrawPathHook || !g_DrawPathHook(path, F(args, 1), F(args, 2), B(args, 3)))
        Error_Raise("Trying to drawn non-existing path.");
}

// ---- Colours ----
static BUILTIN(MakeColourRgb) {
    // 32-bit wrap-around arithmetic, no masking.
    uint32_t v = (uint32_t)Arg_GetInt32(args, 0) + (uint32_t)Arg_GetInt32(args, 1) * 256u +
                 (uint32_t)Arg_GetInt32(args, 2) * 65536u;
    Real(result, (int32_t)v);
}
static BUILTIN(MakeColourHsv) { Real(result, ColourHSV_ToRGB(ColourHSV_Set(F(args, 0), F(args, 1), F(args, 2)))); }
static BUILTIN(ColourGetRed) { Real(result, C(args, 0) & 0xFF); }
static BUILTIN(ColourGetGreen) { Real(result, (C(args, 0) >> 8) & 0xFF); }
static BUILTIN(ColourGetBlue) { Real(result, (C(args, 0) >> 16) & 0xFF); }
static BUILTIN(ColourGetHue) { Real(result, Colour_ToHSV(C(args, 0)).h); }
static BUILTIN(ColourGetSaturation) { Real(result, Colour_ToHSV(C(args, 0)).s); }
static BUILTIN(ColourGetValue) { Real(result, Colour_ToHSV(C(args, 0)).v); }
static BUILTIN(MergeColour) { Real(result, Colour_Merge(C(args, 0), C(args, 1), F(args, 2))); }


// Colour spellings: every "colour" name is also registered with "color".
const BuiltinEntry ENTRIES[] = {
    {"draw_set_colour", DrawSetColour, 1},
    {"draw_set_color", DrawSetColour, 1},
    {"draw_get_colour", DrawGetColour, 0},
    {"draw_get_color", DrawGetColour, 0},
    {"draw_set_alpha", DrawSetAlpha, 1},
    {"draw_get_alpha", DrawGetAlpha, 0},
    {"draw_set_circle_precision", DrawSetCirclePrecision, 1},
    {"draw_get_circle_precision", DrawGetCirclePrecision, 0},
    {"draw_enable_drawevent", DrawEnableDrawEvent, 1},
    {"draw_enable_swf_aa", DrawEnableSwfAa, 1},
    {"draw_set_swf_aa_level", DrawSetSwfAaLevel, 1},
    {"draw_get_swf_aa_level", DrawGetSwfAaLevel, 0},
    {"draw_enable_skeleton_blendmodes", DrawEnableSkeletonBlendmodes, 1},
    {"draw_get_enable_skeleton_blendmodes", DrawGetEnableSkeletonBlendmodes, 0},
    {"shader_enable_corner_id", ShaderEnableCornerId, 1},
    {"display_set_windows_alternate_sync", DisplaySetWindowsAlternateSync, 1},
    {"draw_point", DrawPoint, 2},
    {"draw_point_colour", DrawPointColour, 3},
    {"draw_point_color", DrawPointColour, 3},
    {"draw_line", DrawLine, 4},
    {"draw_line_colour", DrawLineColour, 6},
    {"draw_line_color", DrawLineColour, 6},
    {"draw_line_width", DrawLineWidth, 5},
    {"draw_line_width_colour", DrawLineWidthColour, 7},
    {"draw_line_width_color", DrawLineWidthColour, 7},
    {"draw_arrow", DrawArrow, 5},
    {"draw_rectangle", DrawRectangle, 5},
    {"draw_rectangle_colour", DrawRectangleColour, 9},
    {"draw_rectangle_color", DrawRectangleColour, 9},
    {"draw_roundrect", DrawRoundRect, 5},
    {"draw_roundrect_ext", DrawRoundRectExt, 5, 7},
    {"draw_roundrect_colour", DrawRoundRectColour, 7},
    {"draw_roundrect_color", DrawRoundRectColour, 7},
    {"draw_roundrect_colour_ext", DrawRoundRectColourExt, 7, 9},
    {"draw_roundrect_color_ext", DrawRoundRectColourExt, 7, 9},
    {"draw_circle", DrawCircle, 4},
    {"draw_circle_colour", DrawCircleColour, 6},
    {"draw_circle_color", DrawCircleColour, 6},
    {"draw_ellipse", DrawEllipse, 5},
    {"draw_ellipse_colour", DrawEllipseColour, 7},
    {"draw_ellipse_color", DrawEllipseColour, 7},
    {"draw_triangle", DrawTriangle, 7},
    {"draw_triangle_colour", DrawTriangleColour, 10},
    {"draw_triangle_color", DrawTriangleColour, 10},
    {"draw_button", DrawButton, 5},
    {"draw_healthbar", DrawHealthbar, 11},
    {"draw_clear", DrawClear, 1},
    {"draw_clear_alpha", DrawClearAlpha, 2},
    {"draw_primitive_begin", DrawPrimitiveBegin, 1},
    {"draw_primitive_begin_texture", DrawPrimitiveBeginTexture, 2},
    {"draw_vertex", DrawVertex, 2},
    {"draw_vertex_colour", DrawVertexColour, 4},
    {"draw_vertex_color", DrawVertexColour, 4},
    {"draw_vertex_texture", DrawVertexTexture, 4},
    {"draw_vertex_texture_colour", DrawVertexTextureColour, 6},
    {"draw_vertex_texture_color", DrawVertexTextureColour, 6},
    {"draw_primitive_end", DrawPrimitiveEnd, 0},
    {"draw_path", DrawPath, 4},
    {"make_colour_rgb", MakeColourRgb, 3},
    {"make_color_rgb", MakeColourRgb, 3},
    {"make_colour_hsv", MakeColourHsv, 3},
    {"make_color_hsv", MakeColourHsv, 3},
    {"colour_get_red", ColourGetRed, 1},
    {"color_get_red", ColourGetRed, 1},
    {"colour_get_green", ColourGetGreen, 1},
    {"color_get_green", ColourGetGreen, 1},
    {"colour_get_blue", ColourGetBlue, 1},
    {"color_get_blue", ColourGetBlue, 1},
    {"colour_get_hue", ColourGetHue, 1},
    {"color_get_hue", ColourGetHue, 1},
    {"colour_get_saturation", ColourGetSaturation, 1},
    {"color_get_saturation", ColourGetSaturation, 1},
    {"colour_get_value", ColourGetValue, 1},
    {"color_get_value", ColourGetValue, 1},
    {"merge_colour", MergeColour, 3},
    {"merge_color", MergeColour, 3},
};

}  // namespace

void Draw_RegisterBuiltins() {
    Function_AddTable(ENTRIES);
}
