// cityhistory_draw(offset_x, offset_y, frame, text): one entry of the town
// history panel, its picture placed from the caller's panel origin and its
// text at the fixed corner above and left of the screen.
#include "game/kiv.h"

KIV_SCRIPT(cityhistory_draw) {
    Line(1); Call(draw_sprite, 279, Arg(2), Arg(0) + Self(base_xx), Arg(1) + Self(base_yy));
    Line(2); Call(draw_text, -20, -20, Call(string, Arg(3)));
    return result;
}
