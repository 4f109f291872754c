// itm_023_cassetteplayer: the opened cassette player, a view of its own
// rather than an item card face: the player, the cassette loaded in it with
// how much of it has been played, and a single button that closes the view.
// It offers no card actions and sets up no card record; a cassette is loaded
// from its own card. What it shows follows `playing_cassette` frame by frame,
// so a cassette loaded or played on while the view is open shows at once.
// It carries the item's name alone, which the card grant reads from it to
// name the player's entry.
#include "game/kiv.h"

namespace {

kiv::Value PlayerText([[maybe_unused]] kiv::Frame& frame, int element) {
    return Of(kv_object::_transl, trnsl_cassetteplayer).get()[element];
}

}  // namespace

KIV_EVENT(itm_023_cassetteplayer, Create_0) {
    Line(1); Self(sinus) = 0;
    Line(2); Self(alfa) = 0;
    Line(3); Self(xx) = 0;
    Line(4); Self(yy) = 0;
    Line(5); Self(thing_pressed) = Str("");
    Line(6); Script(click_init);
    Line(7); Self(fade) = 0;
    Line(8); Self(item_name) = PlayerText(frame, 0);
}

KIV_EVENT(itm_023_cassetteplayer, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    kiv::Value x = Self(x), y = Self(y);
    Line(1); Call(draw_sprite, 72, 0, 0, 0);
    Line(2); Call(draw_sprite, Self(sprite_index), 10, x, y);
    Line(3); Script(text_init, 4, 0, 2, 0);
    Line(4); if (Eq(G(playing_cassette)[0], 0))
                 Call(draw_text, x + kiv::Value(193), y + kiv::Value(14), Call(string_hash_to_newline, PlayerText(frame, 1)));
             else
                 Call(draw_text, x + kiv::Value(193), y + kiv::Value(14), Call(string_hash_to_newline, PlayerText(frame, 2)));
    Line(5); Script(text_init, 4, 0, 2, 2);
    Line(6); if (!Eq(G(playing_cassette)[0], 0))
                 Call(draw_text, x + kiv::Value(193), y + kiv::Value(84),
                      Call(string_hash_to_newline,
                           PlayerText(frame, 2) + Str("\r\n") + Call(string, G(playing_cassette)[1]) + Str("%")));
    Line(7); if (!Eq(G(playing_cassette)[0], 0))
                 Call(draw_sprite, 97, G(playing_cassette)[0], x + kiv::Value(199), y + kiv::Value(11));
    Line(8); Script(clickable, 171, 107, 192, 128, Str("cancel"));
    Line(9); if (Eq(Self(thing_pressed), Str("cancel"))) {
                 Script(thing);
                 Call(instance_destroy);
             }
}
