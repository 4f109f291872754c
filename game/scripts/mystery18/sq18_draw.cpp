// The three pieces of a house room that every room shares, drawn from the
// calling map's own sprite: the picture (sq18_basicdraw), the two text
// blocks (sq18_textdraw) and the title overlay (sq18_overlay). The map's
// Draw picks their arguments room by room.
#include "game/scripts/mystery18/Vigil.h"

// sq18_basicdraw(back, front): the back layer in place, the room change's
// fade over it while it lasts, and the front layer slid by `xx` over both.
KIV_SCRIPT(sq18_basicdraw) {
    Line(1); Call(draw_sprite, Self(sprite_index), Arg(0), 0, 0);
    Line(2); if (Lt(Self(fade), 11)) Script(draw_sprite_tiled_area, 77, Self(fade), 0, 0, 0, 0, 512, 288);
    Line(3); Call(draw_sprite, Self(sprite_index), Arg(1), Self(xx), 0);
    return result;
}

// sq18_textdraw(x, upper, lower): the upper block hangs from y 40, the lower
// stands on y 225, both centred on x + `xx` and wrapped at 180 pixels.
KIV_SCRIPT(sq18_textdraw) {
    Line(1); Script(text_init, 2, 16777215, 1, 0);
    Line(2); Script(draw_text_hext, Arg(0) + Self(xx), 40, Arg(1), Self(sep), 180);
    Line(3); Script(text_init, 4, 16777215, 1, 2);
    Line(4); Script(draw_text_hext, Arg(0) + Self(xx), 225, Arg(2), Self(sep), 180);
    return result;
}

// sq18_overlay(title): the overlay over everything, the room's title on it.
KIV_SCRIPT(sq18_overlay) {
    Line(1); Call(draw_sprite, Self(sprite_index), 4, 0, 0);
    Line(2); Script(text_init, 7, 0, 0, 0);
    Line(3); Script(draw_text_zel, 37, 11, Arg(0), 0);
    return result;
}
