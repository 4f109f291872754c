// draw_text_hext_debug(x, y, text, sep, width): the translation check's twin
// of draw_text_hext: always 4 pixels narrower, always "#" and splitting.
#include "game/kiv.h"

KIV_SCRIPT(draw_text_hext_debug) {
    Line(1); kiv::Value w = Arg(4) - 4;
    Line(2); kiv::Value wrapped = Script(string_wordwrap_width, Arg(2), w, Str("#"), 1);
    Line(3); Call(draw_text_ext, Arg(0), Arg(1), Call(string_hash_to_newline, wrapped), Arg(3), w);
    return result;
}
