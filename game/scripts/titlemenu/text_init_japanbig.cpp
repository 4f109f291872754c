// text_init_japanbig(font, colour, halign, valign): the text style with font 5
// in Korean; writes nothing on the caller.
#include "game/kiv.h"

KIV_SCRIPT(text_init_japanbig) {
    Line(1); if (Eq(G(language), 4)) Call(draw_set_font, 5);
             else Call(draw_set_font, Arg(0));
    Line(2); Call(draw_set_colour, Arg(1));
    Line(3); Call(draw_set_halign, Arg(2));
    Line(4); Call(draw_set_valign, Arg(3));
    return result;
}
