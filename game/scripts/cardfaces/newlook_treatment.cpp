// newlook_treatment(): the face of an open treatment card: the backdrop, its
// picture on the still hospital background, the treatment frame, the title
// once, its flavour text and the count label out of the six treatments.
#include "game/kiv.h"

KIV_SCRIPT(newlook_treatment) {
    kiv::Value x = Self(x), y = Self(y);
    Line(1); Call(draw_sprite, 72, 2, 0, 0);
    Line(2); Call(draw_sprite, 94, 163, x + kiv::Value(19), y + kiv::Value(38));
    Line(3); Call(draw_sprite, 94, Self(spell_image), x + kiv::Value(19), y + kiv::Value(38));
    Line(4); Call(draw_sprite_ext, 179, 8, x, y, 1, 1, 0, 16777215, 1);
    Line(5); Script(text_init, 2, 0, 0, 0);
    Line(6); Call(draw_text, x + kiv::Value(12), y + kiv::Value(16), Call(string_hash_to_newline, Self(spell_name)));
    Line(7); Script(text_init, 2, 0, 1, 0);
    Line(8); Script(draw_text_hext, x + kiv::Value(305), y + kiv::Value(13), Call(string_hash_to_newline, Self(spell_flavor)),
                    Self(sep), 190);
    Line(9); Script(text_init, 4, 0, 2, 0);
    Line(10); Call(draw_text, x + kiv::Value(416), y + kiv::Value(188),
                   Call(string_hash_to_newline, Str("Tt") + Call(string, Self(numer)) + Str(" /6")));
    return result;
}
