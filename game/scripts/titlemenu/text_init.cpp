// text_init(font, colour, halign, valign): the text style of the drawing that
// follows. While `vuzad_test` is on, font 4 is drawn with font 6 and fonts 2
// and 7 with font 5. Leaves the colour in the caller's `draw_color` and, for
// fonts 2 and 4, the line separation in its `sep` (one more in Japanese,
// Chinese and Korean).
#include "game/kiv.h"

KIV_SCRIPT(text_init) {
    Line(1); kiv::Value font = Arg(0);
    Line(2); kiv::Value chosen = font;
    Line(3); if (Eq(G(vuzad_test), true)) {
    Line(4);     if (Eq(font, 4)) chosen = 6;
    Line(5);     if (Eq(font, 2) || Eq(font, 7)) chosen = 5;
             }
    Line(6); Call(draw_set_font, chosen);
    Line(7); Call(draw_set_colour, Arg(1));
    Line(8); Call(draw_set_halign, Arg(2));
    Line(9); Call(draw_set_valign, Arg(3));
    Line(10); kiv::Value extra = 0;
    Line(11); if (Eq(G(language), 1) || Eq(G(language), 2) || Eq(G(language), 3) || Eq(G(language), 4)) extra = 1;
    Line(12); Self(draw_color) = Arg(1);
    Line(13); if (Eq(font, 2)) Self(sep) = G(line_separation)[0] + extra;
    Line(14); if (Eq(font, 4)) Self(sep) = G(line_separation)[1] + extra;
    return result;
}
