// text_init_lang(font, colour, halign, valign): the text style as given, with
// no font substitution; leaves the colour in the caller's `draw_color`.
#include "game/kiv.h"

KIV_SCRIPT(text_init_lang) {
    Line(1); Call(draw_set_font, Arg(0));
    Line(2); Call(draw_set_colour, Arg(1));
    Line(3); Call(draw_set_halign, Arg(2));
    Line(4); Call(draw_set_valign, Arg(3));
    Line(5); Self(draw_color) = Arg(1);
    return result;
}
