// upgrade_draw(): a perk card's face in the compact layout (picture on the
// fixed background, the name above it and the description below). Nothing
// draws perk cards with it; the full card's own drawing serves instead.
// The offsets move the pictures and the frame, not the two texts.
#include "game/kiv.h"

KIV_SCRIPT(upgrade_draw) {
    kiv::Value x = Self(x), y = Self(y);
    kiv::Value px = x + Self(xx) + kiv::Value(17), py = y + Self(yy) + kiv::Value(36);
    Line(1); Call(draw_sprite, 72, 0, 0, 0);
    Line(2); Call(draw_sprite_ext, 94, 172, px, py, 1, 1, 0, 16777215, 1);
    Line(3); Call(draw_sprite_ext, 94, Self(spell_image), px, py, 1, 1, 0, 16777215, 1);
    Line(4); Call(draw_sprite_ext, 179, 4, x + Self(xx), y + Self(yy), 1, 1, 0, 16777215, 1);
    Line(5); Script(text_init, 2, 0, 1, 0);
    Line(6); Call(draw_text, x + kiv::Value(102), y + kiv::Value(16), Call(string_hash_to_newline, Self(spell_name)));
    Line(7); Call(draw_text, x + kiv::Value(102), y + kiv::Value(140), Call(string_hash_to_newline, Self(spell_flavor)));
    Line(8); Script(text_init, 4, 0, 1, 2);
    return result;
}
