// newlook_status(): the face of an open status card (an injury, curse or
// condition): the backdrop, its picture on the rippling seaside background,
// the status frame, the title written twice, its two flavour texts, the
// count label and, while the card is opening, the reveal tiled over it all.
#include "game/kiv.h"

KIV_SCRIPT(newlook_status) {
    kiv::Value x = Self(x), y = Self(y);
    Line(1); Call(draw_sprite, 72, 2, 0, 0);
    Line(2); Script(draw_wavy, x + kiv::Value(19), y + kiv::Value(38), 94, 182, 1, 0.05, Self(sinus));
    Line(3); Call(draw_sprite_ext, 94, Self(spell_image), x + kiv::Value(19), y + kiv::Value(38), 1, 1, 0, 16777215, 1);
    Line(4); Call(draw_sprite_ext, 179, 3, x, y, 1, 1, 0, 16777215, 1);
    Line(5); Script(text_init, 2, 0, 1, 0);
    Line(6); Call(draw_text, x + kiv::Value(106), y + kiv::Value(16), Call(string_hash_to_newline, Self(spell_name)));
    Line(7); Call(draw_text, x + kiv::Value(105), y + kiv::Value(16), Call(string_hash_to_newline, Self(spell_name)));
    Line(8); Script(text_init, 2, 0, 1, 0);
    Line(9); Script(draw_text_hext, x + kiv::Value(305), y + kiv::Value(14), Call(string_hash_to_newline, Self(spell_flavor)),
                    Self(sep), 200);
    Line(10); Script(text_init, 4, 16777215, 1, 0);
    Line(11); Script(draw_text_hext, x + kiv::Value(305), y + kiv::Value(124),
                     Call(string_hash_to_newline, Self(spell_flavor2)), Self(sep), 200);
    Line(12); Script(text_init, 4, 0, 2, 0);
    Line(13); Call(draw_text, x + kiv::Value(416), y + kiv::Value(188),
                   Call(string_hash_to_newline, Str("St") + Call(string, Self(numer)) + Str(" /") +
                                                    Call(string, G(howmanystatus))));
    Line(14); Self(depth) = -5;
    Line(15); if (Lt(Self(fade), 11))
                  Script(draw_sprite_tiled_area, 77, Self(fade), 0, 0, x, y, x + kiv::Value(415), y + kiv::Value(255));
    return result;
}
