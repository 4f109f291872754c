// string_wordwrap_width(text, width, break, split): the text with the break
// text inserted where its lines grow wider than `width` in the current font.
// With short_ini 0 lines break after their last space; with short_ini 1 a
// "#" ends a line and lines split before the character that does not fit.
#include "game/kiv.h"

KIV_SCRIPT(string_wordwrap_width) {
    Line(1); kiv::Value text = Arg(0), width = Arg(1), brk = Arg(2), split = Arg(3);
    Line(2); if (brk.isReal() || RValue_Kind(brk.v) == VALUE_INT32 || RValue_Kind(brk.v) == VALUE_INT64) brk = Str("#");
    Line(3); brk = Call(string, brk);
    Line(4); kiv::Value out = Str(""), rest = text, pos = 1, space = -1;
    Line(5); while (Ge(Call(string_length, rest), pos)) {
    Line(6);     if (Eq(Call(string_char_at, rest, pos), Str("#")) && Eq(G(short_ini), 1)) {
    Line(7);         out += Call(string_copy, rest, 1, pos);
    Line(8);         rest = Call(string_delete, rest, 1, pos);
    Line(9);         pos = 1;
    Line(10);    } else if (Gt(Call(string_width, Call(string_copy, rest, 1, pos)), width)) {
    Line(11);        if (Eq(G(short_ini), 0) && Ne(space, -1)) {
    Line(12);            out += Call(string_copy, rest, 1, space) + brk;
    Line(13);            rest = Call(string_delete, rest, 1, space);
    Line(14);            pos = 1;
    Line(15);            space = -1;
    Line(16);        } else if (split.truth()) {
    Line(17);            out += Call(string_copy, rest, 1, pos - 1) + brk;
    Line(18);            rest = Call(string_delete, rest, 1, pos - 1);
    Line(19);            pos = 1;
    Line(20);            space = -1;
                     }
                 }
    Line(21);    pos += 1;
    Line(22);    if (Eq(Call(string_char_at, rest, pos), Str(" "))) space = pos;
             }
    Line(23); if (Ne(rest, Str(""))) out += rest;
    Line(24); Return(out);
}
