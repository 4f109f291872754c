// draw_text_outline(x, y, text): black text with a white outline or white
// text with a black one, after the caller's draw_color; other colours draw
// nothing.
#include "game/kiv.h"

KIV_SCRIPT(draw_text_outline) {
    Line(1); kiv::Value colour = Self(draw_color);
    Line(2); kiv::Value outline, inner;
             if (Eq(colour, 0)) { outline = 16777215; inner = 0; }
             else if (Eq(colour, 16777215)) { outline = 0; inner = 16777215; }
             else return result;
    Line(3); kiv::Value x = Arg(0), y = Arg(1), text = Call(string_hash_to_newline, Arg(2));
    Line(4); Call(draw_set_colour, outline);
    Line(5); Call(draw_text, x - 1, y, text);
    Line(6); Call(draw_text, x + 1, y, text);
    Line(7); Call(draw_text, x, y - 1, text);
    Line(8); Call(draw_text, x, y + 1, text);
    Line(9); Call(draw_set_colour, inner);
    Line(10); Call(draw_text, x, y, text);
    return result;
}
