// draw_text_hext(x, y, text, sep, width): a paragraph wrapped as the
// language needs (4 pixels narrower for Japanese).
#include "game/kiv.h"

KIV_SCRIPT(draw_text_hext) {
    Line(1); kiv::Value w = Arg(4);
             if (Eq(G(language), 1)) w = Arg(4) - 4;
    Line(2); kiv::Value wrapped;
             if (Eq(G(short_ini), 1)) wrapped = Script(string_wordwrap_width, Arg(2), w, Str("#"), 1);
             else wrapped = Script(string_wordwrap_width, Arg(2), w, Str(""), 0);
    Line(3); Call(draw_text_ext, Arg(0), Arg(1), Call(string_hash_to_newline, wrapped), Arg(3), w);
    return result;
}
