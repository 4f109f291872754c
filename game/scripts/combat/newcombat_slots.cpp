// newcombat_slots(): the time bar: each queued row a section as wide as its
// time, from x 312 on, with its separator and its name centred on it, and
// the counter of the time used over the turn's full time at the bar's end.
// A section is five rows tall, as the bar's empty track is: the row under
// it stays clear, so the name under it never runs into it (in the one-bit
// palette the section and the name are both black).
#include "game/kiv.h"

KIV_SCRIPT(newcombat_slots) {
    Line(1); Script(text_init, 4, 0, 1, 0);
    Line(2); kiv::Value start = 312;
             for (int k = 1; k <= 8; ++k) {
                 kiv::Value cost = Self(slot)[k][0];
                 if (Gt(cost, 0)) {
                     Call(draw_sprite_ext, 75, 0, start, 186 - Self(height).get(), cost, 5, 0, 16777215, 1);
                     Call(draw_sprite_ext, 76, 0, start, 186 - Self(height).get(), 1, 5, 0, 16777215, 1);
                     Call(draw_text, Call(round, start + cost / 2), 192 - Self(height).get(),
                          Call(string_hash_to_newline, Call(string, Self(slot)[k][1])));
                 }
                 start = start + cost;
             }
    Line(3); Script(text_init, 4, 0, 2, 0);
    Line(4); kiv::Value used = 0;
             for (int k = 1; k <= 8; ++k) used = used + Self(slot)[k][0];
             Script(draw_text_outline, 510, 182,
                    Call(string, used) + Str(" /") + Call(string, 200 - 20 * G(status_weirdlump).get()));
    return result;
}
