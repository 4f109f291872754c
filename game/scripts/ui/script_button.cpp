// script_button(x1, y1, x2, y2): the feedback layer of a button box, given
// relative to the caller: the hover tile (sprite 86) along the box's edges
// while a pointer lies strictly inside it, and the highlight outline (sprite 88) along
// its edges while the text object's highlight is on.
#include "game/kiv.h"
#include "game/scripts/ui/Pointer.h"

namespace {

// The point strictly inside the caller's box, tested edge by edge.
bool Inside(kiv::Frame& frame, const kiv::Value& px, const kiv::Value& py) {
    return Gt(px, Self(x) + Arg(0)) && Lt(px, Self(x) + Arg(2)) && Gt(py, Self(y) + Arg(1)) &&
           Lt(py, Self(y) + Arg(3));
}

bool CursorInside(kiv::Frame& frame) {
    return Gt(Of(kv_object::o_cursor, x), Self(x) + Arg(0)) && Lt(Of(kv_object::o_cursor, x), Self(x) + Arg(2)) &&
           Gt(Of(kv_object::o_cursor, y), Self(y) + Arg(1)) && Lt(Of(kv_object::o_cursor, y), Self(y) + Arg(3));
}

bool MouseInside(kiv::Frame& frame) { return Inside(frame, Self(mouse_x), Self(mouse_y)); }

// The hover tile along the box's four edges, two pixels deep (both corners
// of each strip included): a frame of dither round the button, its caption
// left as it was drawn, solid in both looks (the tile's rows are dark and
// light in turn: each strip holds a line of each). Laid over the caption, the
// tile's light dots broke a dark caption's strokes and a light one's ground,
// and the one-bit look read both as dither. A box too small to frame is
// filled.
void HoverFill(kiv::Frame& frame) {
    kiv::Value x1 = Self(x) + Arg(0), y1 = Self(y) + Arg(1), x2 = Self(x) + Arg(2), y2 = Self(y) + Arg(3);
    if (Lt(x2 - x1, 6) || Lt(y2 - y1, 6)) {
        Script(draw_sprite_tiled_area, 86, 0, 0, 0, x1, y1, x2, y2);
        return;
    }
    // The top and bottom strips take the tile's rows from their outer edge:
    // dark along the box's edge, light inside it, next to the caption.
    Script(draw_sprite_tiled_area, 86, 0, 0, y1, x1, y1, x2, y1 + kiv::Value(1));
    Script(draw_sprite_tiled_area, 86, 0, 0, y2, x1, y2 - kiv::Value(1), x2, y2);
    Script(draw_sprite_tiled_area, 86, 0, 0, 0, x1, y1 + kiv::Value(2), x1 + kiv::Value(1), y2 - kiv::Value(2));
    Script(draw_sprite_tiled_area, 86, 0, 0, 0, x2 - kiv::Value(1), y1 + kiv::Value(2), x2, y2 - kiv::Value(2));
}

}  // namespace

KIV_SCRIPT(script_button) {
    kv_ui::NoteControl(frame, Arg(0), Arg(1), Arg(2), Arg(3));
    Line(1); if (Lt(Self(os_type), 14)) {
    Line(2);     if (Call(gamepad_is_connected, 4).truth()) {
    Line(3);         if (CursorInside(frame)) HoverFill(frame);
    Line(4);         if (MouseInside(frame)) HoverFill(frame);
                 } else {
    Line(5);         if (MouseInside(frame)) HoverFill(frame);
                 }
             }
    Line(6); if (Ge(Self(os_type), 14)) {
    Line(7);     if (CursorInside(frame)) HoverFill(frame);
             }
    Line(8); if (Eq(Self(os_type), 18)) {
    Line(9);     if (Call(gamepad_is_connected, 4).truth()) {
    Line(10);        if (CursorInside(frame)) HoverFill(frame);
                 } else {
    Line(11);        if (MouseInside(frame)) HoverFill(frame);
                 }
             }
    Line(12); if (Eq(Of(kv_object::_transl, text_highlight), 1)) {
    Line(13);     kiv::Value step = Of(kv_object::_transl, highlight_step);
    Line(14);     Call(draw_sprite_ext, 88, step, Self(x) + Arg(0), Self(y) + Arg(1), Arg(2) - Arg(0), 2, 0, 16777215, 1);
    Line(15);     Call(draw_sprite_ext, 88, step, Self(x) + Arg(0), Self(y) + Arg(3), Arg(2) - Arg(0), -2, 0, 16777215, 1);
    Line(16);     Call(draw_sprite_ext, 88, step, Self(x) + Arg(0), Self(y) + Arg(1), 2, Arg(3) - Arg(1), 0, 16777215, 1);
    Line(17);     Call(draw_sprite_ext, 88, step, Self(x) + Arg(2), Self(y) + Arg(1), -2, Arg(3) - Arg(1), 0, 16777215, 1);
              }
    return result;
}
