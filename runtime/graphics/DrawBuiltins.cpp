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
KV_BUILTIN(DrawSetColour, 1) { Graphics_SetColour(C(args, 0)); }
KV_BUILTIN(DrawGetColour, 0) { Real(result, g_DrawState.colour & 0xFFFFFF); }
KV_BUILTIN(DrawSetAlpha, 1) { Graphics_SetAlpha(Arg_GetReal(args, 0)); }
KV_BUILTIN(DrawGetAlpha, 0) { Real(result, Graphics_GetAlpha()); }
KV_BUILTIN(DrawSetCirclePrecision, 1) { Graphics_SetCirclePrecision(Arg_GetInt32(args, 0)); }
KV_BUILTIN(DrawGetCirclePrecision, 0) { Real(result, g_DrawState.circlePrecision); }
KV_BUILTIN(DrawEnableDrawEvent, 1) { g_DrawState.drawEventEnabled = B(args, 0); }
KV_BUILTIN(DrawEnableSwfAa, 1) { g_DrawState.swfAntiAlias = B(args, 0); }
KV_BUILTIN(DrawSetSwfAaLevel, 1) {
    float f = F(args, 0);
    g_DrawState.swfAntiAliasLevel = f < 0 ? 0.0f : f > 1 ? 1.0f : f;
}
KV_BUILTIN(DrawGetSwfAaLevel, 0) { Real(result, g_DrawState.swfAntiAliasLevel); }
KV_BUILTIN(DrawEnableSkeletonBlendmodes, 1) {
    g_DrawState.skeletonBlendModes = B(args, 0);
    Real(result, -1);
}
KV_BUILTIN(DrawGetEnableSkeletonBlendmodes, 0) { Real(result, g_DrawState.skeletonBlendModes ? 1 : 0); }
KV_BUILTIN(ShaderEnableCornerId, 1) { g_DrawState.shaderCornerId = B(args, 0); }
KV_BUILTIN(DisplaySetWindowsAlternateSync, 1) { Real(result, 0); }

// ---- Shapes ----
KV_BUILTIN(DrawPoint, 2) { Graphics_DrawPoint(F(args, 0), F(args, 1)); }
KV_BUILTIN(DrawPointColour, 3) { Graphics_DrawPointColour(F(args, 0), F(args, 1), C(args, 2)); }
KV_BUILTIN(DrawLine, 4) { Graphics_DrawLine(F(args, 0), F(args, 1), F(args, 2), F(args, 3)); }
KV_BUILTIN(DrawLineColour, 6) {
    Graphics_DrawLineColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), C(args, 4), C(args, 5));
}
KV_BUILTIN(DrawLineWidth, 5) { Graphics_DrawLineWidth(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4)); }
KV_BUILTIN(DrawLineWidthColour, 7) {
    Graphics_DrawLineWidthColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), C(args, 5), C(args, 6));
}
KV_BUILTIN(DrawArrow, 5) { Graphics_DrawArrow(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4)); }
KV_BUILTIN(DrawRectangle, 5) { Graphics_DrawRectangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), B(args, 4)); }
KV_BUILTIN(DrawRectangleColour, 9) {
    Graphics_DrawRectangleColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), C(args, 4), C(args, 5), C(args, 6),
                                 C(args, 7), B(args, 8));
}
KV_BUILTIN(DrawRoundRect, 5) {
    Graphics_DrawRoundRect(F(args, 0), F(args, 1), F(args, 2), F(args, 3), 10, 10, B(args, 4));
}
KV_BUILTIN(DrawRoundRectExt, 7) {
    Graphics_DrawRoundRect(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                           Arg_GetReal(args, 6) > 0);
}
KV_BUILTIN(DrawRoundRectColour, 7) {
    Graphics_DrawRoundRectColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), 10, 10, C(args, 4), C(args, 5),
                                 B(args, 6));
}
KV_BUILTIN(DrawRoundRectColourExt, 9) {
    Graphics_DrawRoundRectColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), C(args, 6),
                                 C(args, 7), B(args, 8));
}
KV_BUILTIN(DrawCircle, 4) { Graphics_DrawCircle(F(args, 0), F(args, 1), F(args, 2), B(args, 3)); }
KV_BUILTIN(DrawCircleColour, 6) {
    Graphics_DrawCircleColour(F(args, 0), F(args, 1), F(args, 2), C(args, 3), C(args, 4), B(args, 5));
}
KV_BUILTIN(DrawEllipse, 5) { Graphics_DrawEllipse(F(args, 0), F(args, 1), F(args, 2), F(args, 3), B(args, 4)); }
KV_BUILTIN(DrawEllipseColour, 7) {
    Graphics_DrawEllipseColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), C(args, 4), C(args, 5), B(args, 6));
}
KV_BUILTIN(DrawTriangle, 7) {
    Graphics_DrawTriangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                          Arg_GetReal(args, 6) > 0);
}
KV_BUILTIN(DrawTriangleColour, 10) {
    Graphics_DrawTriangleColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), C(args, 6),
                                C(args, 7), C(args, 8), B(args, 9));
}
KV_BUILTIN(DrawButton, 5) { Graphics_DrawButton(F(args, 0), F(args, 1), F(args, 2), F(args, 3), B(args, 4)); }
KV_BUILTIN(DrawHealthbar, 11) {
    uint32_t min = C(args, 6), max = C(args, 7);
    Graphics_DrawHealthbar(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), C(args, 5), min,
                           Colour_Merge(min, max, 0.5f), max, Arg_GetInt32(args, 8), B(args, 9), B(args, 10));
}
KV_BUILTIN(DrawClear, 1) { Graphics_Clear(C(args, 0) | 0xFF000000u); }
KV_BUILTIN(DrawClearAlpha, 2) { Graphics_ClearAlpha(C(args, 0), Arg_GetReal(args, 1)); }
KV_BUILTIN(DrawPrimitiveBegin, 1) { Graphics_PrimitiveBegin(Arg_GetInt32(args, 0), nullptr); }
KV_BUILTIN(DrawPrimitiveBeginTexture, 2) { Graphics_PrimitiveBegin(Arg_GetInt32(args, 0), &args[1]); }
KV_BUILTIN(DrawVertex, 2) { Graphics_Vertex(F(args, 0), F(args, 1)); }
KV_BUILTIN(DrawVertexColour, 4) {
    Graphics_VertexColour(F(args, 0), F(args, 1), C(args, 2), Arg_GetReal(args, 3));
}
KV_BUILTIN(DrawVertexTexture, 4) { Graphics_VertexTexture(F(args, 0), F(args, 1), F(args, 2), F(args, 3)); }
KV_BUILTIN(DrawVertexTextureColour, 6) {
    Graphics_VertexTextureColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), C(args, 4), Arg_GetReal(args, 5));
}
KV_BUILTIN(DrawPrimitiveEnd, 0) { Graphics_PrimitiveEnd(); }
KV_BUILTIN(DrawPath, 4) {
    int32_t path = Arg_GetInt32(args, 0);
    if (!g_DrawPathHook || !g_DrawPathHook(path, F(args, 1), F(args, 2), B(args, 3)))
        Error_Raise("Trying to drawn non-existing path.");
}

// ---- Colours ----
KV_BUILTIN(MakeColourRgb, 3) {
    // 32-bit wrap-around arithmetic, no masking.
    uint32_t v = (uint32_t)Arg_GetInt32(args, 0) + (uint32_t)Arg_GetInt32(args, 1) * 256u +
                 (uint32_t)Arg_GetInt32(args, 2) * 65536u;
    Real(result, (int32_t)v);
}
KV_BUILTIN(MakeColourHsv, 3) { Real(result, ColourHSV_ToRGB(ColourHSV_Set(F(args, 0), F(args, 1), F(args, 2)))); }
KV_BUILTIN(ColourGetRed, 1) { Real(result, C(args, 0) & 0xFF); }
KV_BUILTIN(ColourGetGreen, 1) { Real(result, (C(args, 0) >> 8) & 0xFF); }
KV_BUILTIN(ColourGetBlue, 1) { Real(result, (C(args, 0) >> 16) & 0xFF); }
KV_BUILTIN(ColourGetHue, 1) { Real(result, Colour_ToHSV(C(args, 0)).h); }
KV_BUILTIN(ColourGetSaturation, 1) { Real(result, Colour_ToHSV(C(args, 0)).s); }
KV_BUILTIN(ColourGetValue, 1) { Real(result, Colour_ToHSV(C(args, 0)).v); }
KV_BUILTIN(MergeColour, 3) { Real(result, Colour_Merge(C(args, 0), C(args, 1), F(args, 2))); }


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
    {"draw_roundrect_ext", DrawRoundRectExt, 5},
    {"draw_roundrect_colour", DrawRoundRectColour, 7},
    {"draw_roundrect_color", DrawRoundRectColour, 7},
    {"draw_roundrect_colour_ext", DrawRoundRectColourExt, 7},
    {"draw_roundrect_color_ext", DrawRoundRectColourExt, 7},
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
