// The window_* and display_* builtins: check and convert the arguments, call
// the window or display module, set the result.
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/graphics/Display.h"
#include "runtime/graphics/Frame.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/Window.h"
#include "runtime/core/Support_Various.h"

namespace {

// Refuses a call with fewer arguments than the builtin reads.
bool Enough(int argc, int needed, const char* name) {
    if (argc >= needed) return true;
    Error_Raise("%s() - wrong number of arguments", name);
    return false;
}

#define NEED(n, name) \
    if (!Enough(argc, n, #name)) return

void SetReal(RValue* result, double value) { *result = RValue_Real(value); }

BUILTIN(F_window_set_fullscreen) { NEED(1, window_set_fullscreen); Window_SetFullscreen(Arg_GetBool(args, 0)); }
BUILTIN(F_window_get_fullscreen) { SetReal(result, Window_GetFullscreen() ? 1 : 0); }
BUILTIN(F_window_set_size) {
    NEED(2, window_set_size);
    Window_SetSize((int32_t)Arg_GetFloat(args, 0), (int32_t)Arg_GetFloat(args, 1));
}
BUILTIN(F_window_set_position) {
    NEED(2, window_set_position);
    Window_SetPosition((int32_t)Arg_GetFloat(args, 0), (int32_t)Arg_GetFloat(args, 1));
}
BUILTIN(F_window_set_rectangle) {
    NEED(4, window_set_rectangle);
    Window_SetRectangle((int32_t)Arg_GetFloat(args, 0), (int32_t)Arg_GetFloat(args, 1), (int32_t)Arg_GetFloat(args, 2),
                        (int32_t)Arg_GetFloat(args, 3));
}
BUILTIN(F_window_center) { Window_Center(); }
BUILTIN(F_window_default) { }
BUILTIN(F_window_get_x) { SetReal(result, Window_GetX()); }
BUILTIN(F_window_get_y) { SetReal(result, Window_GetY()); }
BUILTIN(F_window_get_width) { SetReal(result, Window_GetClientWidth()); }
BUILTIN(F_window_get_height) { SetReal(result, Window_GetClientHeight()); }
BUILTIN(F_window_set_caption) { NEED(1, window_set_caption); Window_SetCaption(Arg_GetString(args, 0)); }
BUILTIN(F_window_get_caption) { RValue_SetStringCopy(result, Window_GetCaption()); }
BUILTIN(F_window_set_cursor) { NEED(1, window_set_cursor); Window_SetCursor(Arg_GetInt32(args, 0)); }
BUILTIN(F_window_get_cursor) { SetReal(result, g_WindowState.cursorCode); }
BUILTIN(F_window_set_colour) { NEED(1, window_set_colour); Window_SetColour(Arg_GetUInt32(args, 0)); }
BUILTIN(F_window_get_colour) { SetReal(result, Window_GetColour()); }
BUILTIN(F_window_set_min_width) { NEED(1, window_set_min_width); Window_SetMinWidth((int32_t)Arg_GetFloat(args, 0)); }
BUILTIN(F_window_set_max_width) { NEED(1, window_set_max_width); Window_SetMaxWidth((int32_t)Arg_GetFloat(args, 0)); }
BUILTIN(F_window_set_min_height) {
    NEED(1, window_set_min_height);
    Window_SetMinHeight((int32_t)Arg_GetFloat(args, 0));
}
BUILTIN(F_window_set_max_height) {
    NEED(1, window_set_max_height);
    Window_SetMaxHeight((int32_t)Arg_GetFloat(args, 0));
}
BUILTIN(F_window_no_effect) { }
BUILTIN(F_window_get_visible) { SetReal(result, g_WindowState.visible); }
BUILTIN(F_window_get_zero) { SetReal(result, 0); }
BUILTIN(F_window_get_visible_rects) {
    NEED(4, window_get_visible_rects);
    std::vector<double> numbers;
    Window_GetVisibleRects(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                           Arg_GetInt32(args, 3), &numbers);
    RValue_SetNewArray(result, (int32_t)numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) *Array_Element(result->arr, (int32_t)i) = RValue_Real(numbers[i]);
}
BUILTIN(F_window_mouse_get_x) {
    int32_t x = 0, y = 0;
    g_GraphicsUpcalls.clientMouse(&x, &y);
    SetReal(result, x);
}
BUILTIN(F_window_mouse_get_y) {
    int32_t x = 0, y = 0;
    g_GraphicsUpcalls.clientMouse(&x, &y);
    SetReal(result, y);
}
BUILTIN(F_window_mouse_set) {
    NEED(2, window_mouse_set);
    Window_SetMousePosition((int32_t)Arg_GetFloat(args, 0), (int32_t)Arg_GetFloat(args, 1));
}
BUILTIN(F_window_view_mouse_get_x) {
    NEED(1, window_view_mouse_get_x);
    SetReal(result, g_GraphicsUpcalls.viewMouseX(Arg_GetInt32(args, 0)));
}
BUILTIN(F_window_view_mouse_get_y) {
    NEED(1, window_view_mouse_get_y);
    SetReal(result, g_GraphicsUpcalls.viewMouseY(Arg_GetInt32(args, 0)));
}
BUILTIN(F_window_views_mouse_get_x) { SetReal(result, g_GraphicsUpcalls.roomMouseX(0)); }
BUILTIN(F_window_views_mouse_get_y) { SetReal(result, g_GraphicsUpcalls.roomMouseY(0)); }
BUILTIN(F_display_get_width) { SetReal(result, Display_GetWidth()); }
BUILTIN(F_display_get_height) { SetReal(result, Display_GetHeight()); }
BUILTIN(F_display_get_frequency) { SetReal(result, g_FrameTiming.refreshRate); }
BUILTIN(F_display_get_orientation) { SetReal(result, 0); }
BUILTIN(F_display_reset) {
    NEED(2, display_reset);
    Graphics_SetAALevel((uint8_t)Arg_GetInt32(args, 0));
    Graphics_SetVsync(Arg_GetBool(args, 1));
    g_DisplayState.displayChangeCountdown = 1;
}
BUILTIN(F_display_mouse_get_x) { SetReal(result, Display_GetMouseX()); }
BUILTIN(F_display_mouse_get_y) { SetReal(result, Display_GetMouseY()); }
BUILTIN(F_display_mouse_set) {
    NEED(2, display_mouse_set);
    Display_SetMousePosition((int32_t)Arg_GetFloat(args, 0), (int32_t)Arg_GetFloat(args, 1));
}
BUILTIN(F_display_set_timing_method) {
    NEED(1, display_set_timing_method);
    Graphics_SetTimingMethod(Arg_GetInt32(args, 0));
}
BUILTIN(F_display_get_timing_method) { SetReal(result, Graphics_GetTimingMethod()); }
BUILTIN(F_display_set_sleep_margin) {
    NEED(1, display_set_sleep_margin);
    Timing_SetSleepMargin((int32_t)Arg_GetReal(args, 0));
}
BUILTIN(F_display_get_sleep_margin) { SetReal(result, Timing_GetSleepMargin()); }

}  // namespace

void Window_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"window_set_fullscreen", F_window_set_fullscreen, 1},
        {"window_get_fullscreen", F_window_get_fullscreen, 0},
        {"window_set_size", F_window_set_size, 2},
        {"window_set_position", F_window_set_position, 2},
        {"window_set_rectangle", F_window_set_rectangle, 4},
        {"window_center", F_window_center, 0},
        {"window_default", F_window_default, 0},
        {"window_get_x", F_window_get_x, 0},
        {"window_get_y", F_window_get_y, 0},
        {"window_get_width", F_window_get_width, 0},
        {"window_get_height", F_window_get_height, 0},
        {"window_set_caption", F_window_set_caption, 1},
        {"window_get_caption", F_window_get_caption, 0},
        {"window_set_cursor", F_window_set_cursor, 1},
        {"window_get_cursor", F_window_get_cursor, 0},
        {"window_set_colour", F_window_set_colour, 1},
        {"window_set_color", F_window_set_colour, 1},
        {"window_get_colour", F_window_get_colour, 0},
        {"window_get_color", F_window_get_colour, 0},
        {"window_set_min_width", F_window_set_min_width, 1},
        {"window_set_max_width", F_window_set_max_width, 1},
        {"window_set_min_height", F_window_set_min_height, 1},
        {"window_set_max_height", F_window_set_max_height, 1},
        {"window_set_visible", F_window_no_effect, 1},
        {"window_set_showborder", F_window_no_effect, 1},
        {"window_set_showicons", F_window_no_effect, 1},
        {"window_set_stayontop", F_window_no_effect, 1},
        {"window_set_sizeable", F_window_no_effect, 1},
        {"window_get_visible", F_window_get_visible, 0},
        {"window_get_showborder", F_window_get_zero, 0},
        {"window_get_showicons", F_window_get_zero, 0},
        {"window_get_stayontop", F_window_get_zero, 0},
        {"window_get_sizeable", F_window_get_zero, 0},
        {"window_get_visible_rects", F_window_get_visible_rects, 4},
        {"window_mouse_get_x", F_window_mouse_get_x, 0},
        {"window_mouse_get_y", F_window_mouse_get_y, 0},
        {"window_mouse_set", F_window_mouse_set, 2},
        {"window_view_mouse_get_x", F_window_view_mouse_get_x, 1},
        {"window_view_mouse_get_y", F_window_view_mouse_get_y, 1},
        {"window_views_mouse_get_x", F_window_views_mouse_get_x, 0},
        {"window_views_mouse_get_y", F_window_views_mouse_get_y, 0},
        {"window_view_mouse_set", F_window_no_effect, 3},
        {"window_views_mouse_set", F_window_no_effect, 2},
        {"display_get_width", F_display_get_width, 0},
        {"display_get_height", F_display_get_height, 0},
        {"display_get_frequency", F_display_get_frequency, 0},
        {"display_get_orientation", F_display_get_orientation, 0},
        {"display_reset", F_display_reset, 2},
        {"display_mouse_get_x", F_display_mouse_get_x, 0},
        {"display_mouse_get_y", F_display_mouse_get_y, 0},
        {"display_mouse_set", F_display_mouse_set, 2},
        {"display_set_timing_method", F_display_set_timing_method, 1},
        {"display_get_timing_method", F_display_get_timing_method, 0},
        {"display_set_sleep_margin", F_display_set_sleep_margin, 1},
        {"display_get_sleep_margin", F_display_get_sleep_margin, 0},
        {"display_set_ui_visibility", F_window_no_effect, 1},
    };
    Function_AddTable(kBuiltins);
}
