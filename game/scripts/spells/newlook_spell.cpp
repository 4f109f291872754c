// newlook_spell(): the face of an open spell card: the backdrop, the
// spell's picture on its rippling background, the card frame, the name
// written twice one pixel apart (bold), the tags and the description in the
// right-hand column (the tags twice, bold, from the third line), and while
// the card is opening the fade-in mask tiled over it.
#include "game/kiv.h"

KIV_SCRIPT(newlook_spell) {
    kiv::Value x = Self(x), y = Self(y);
    Line(1); Call(draw_sprite, 72, 2, 0, 0);
    Line(2); if (Eq(G(debug), 1)) Call(draw_sprite, 72, 2, 200, 0);
    Line(3); Script(draw_wavy, x + kiv::Value(19), y + kiv::Value(38), 94, Self(spell_background), 1, 0.05, Self(sinus));
    Line(4); Call(draw_sprite_ext, 94, Self(spell_image), x + kiv::Value(19), y + kiv::Value(38), 1, 1, 0, 16777215, 1);
    Line(5); Call(draw_sprite_ext, 179, 2, x, y, 1, 1, 0, 16777215, 1);
    Line(6); Script(text_init, 2, 0, 1, 0);
    Line(7); Script(draw_text_zel, x + kiv::Value(104), y + kiv::Value(16), Call(string_hash_to_newline, Self(spell_name)), 0);
    Line(8); Script(draw_text_zel, x + kiv::Value(103), y + kiv::Value(16), Call(string_hash_to_newline, Self(spell_name)), 0);
    Line(9); Script(text_init, 2, 0, 1, 0);
             kiv::Value sep = Self(sep);
             kiv::Value tags = Call(string_hash_to_newline, Str("##") + Call(string, Self(spell_tags)));
             kiv::Value flavor = Call(string_hash_to_newline, Self(spell_flavor));
    Line(10); Script(draw_text_hext, x + kiv::Value(306), y + kiv::Value(13), tags, sep, 194);
    Line(11); Script(draw_text_hext, x + kiv::Value(305), y + kiv::Value(13), flavor, sep, 194);
    Line(12); Script(draw_text_hext, x + kiv::Value(305), y + kiv::Value(13), tags, sep, 194);
    Line(13); Script(text_init, 2, 0, 1, 0);
    Line(14); Script(draw_text_hext, x + kiv::Value(305), y + kiv::Value(13), flavor, sep, 194);
    Line(15); if (Lt(Self(fade), 11))
                  Script(draw_sprite_tiled_area, 77, Self(fade), 0, 0, x, y, x + kiv::Value(415), y + kiv::Value(255));
    return result;
}
