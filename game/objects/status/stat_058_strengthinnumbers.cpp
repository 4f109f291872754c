// Strength in numbers: the condition a run can start with beside an ally.
// The common status texts and set-up, on the still hospital background;
// the card draws a face of its own in the perk cards' layout and offers
// only "hide", so it cannot be healed or thrown away from the card.
#include "game/kiv.h"

KIV_EVENT(stat_058_strengthinnumbers, Create_0) {
    Line(1); Self(card) = Of(kv_object::_transl, trnsl_stat_strengthinnumbers).get();
    Line(2); Script(smallcard_status_init, 58, Self(card)[0], 332, Str("curse"), Str("zovar"));
    Line(3); Self(spell_name) = Self(card)[0];
             Self(spell_flavor) = Self(card)[1];
             Self(spell_flavor2) = Self(card)[2];
    Line(4); Self(spell_background) = 163;
}

KIV_EVENT(stat_058_strengthinnumbers, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    kiv::Value x = Self(x), y = Self(y);
    Line(1); Call(draw_sprite, 72, 2, 0, 0);
    Line(2); Call(draw_sprite_ext, 94, Self(spell_background), x + kiv::Value(19), y + kiv::Value(38), 1, 1, 0, 16777215, 1);
    Line(3); Call(draw_sprite_ext, 94, Self(spell_image), x + kiv::Value(19), y + kiv::Value(38), 1, 1, 0, 16777215, 1);
    Line(4); Call(draw_sprite_ext, 179, 6, x, y, 1, 1, 0, 16777215, 1);
    Line(5); Script(text_init, 2, 0, 1, 0);
    Line(6); Call(draw_text, x + kiv::Value(106), y + kiv::Value(17), Call(string_hash_to_newline, Self(spell_name)));
             Call(draw_text, x + kiv::Value(105), y + kiv::Value(17), Call(string_hash_to_newline, Self(spell_name)));
    Line(7); Script(text_init, 2, 0, 1, 0);
    Line(8); Script(draw_text_hext, x + kiv::Value(305), y + kiv::Value(13), Call(string_hash_to_newline, Self(spell_flavor)),
                    Self(sep), 200);
    Line(9); Script(text_init, 4, 16777215, 1, 0);
    Line(10); Script(draw_text_hext, x + kiv::Value(305), y + kiv::Value(123),
                     Call(string_hash_to_newline, Self(spell_flavor2)), Self(sep), 200);
    // The button's box is taken from where the card stands, as every card's.
    Line(11); Script(clickable, 389, 160, 410, 180, Str("hide"));
    Line(12); Script(small_card_genericoptions);
    Line(13); if (Lt(Self(fade), 11))
                  Script(draw_sprite_tiled_area, 77, Self(fade), 0, 0, x, y, x + kiv::Value(415), y + kiv::Value(255));
}
