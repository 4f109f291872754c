// cardgod_intro: an old god's intro card: a black page over the whole screen,
// the card picture and its name line. Its creator sets `sprite_index`,
// `god_image`, `god_name` and `hh` before it is first drawn.
#include "game/kiv.h"

KIV_EVENT(cardgod_intro, Draw_0) {
    Line(1); Call(draw_sprite_ext, 75, 0, 0, 0, 683, 336, 0, 0, 1);
    Line(2); Call(draw_sprite, Self(sprite_index), Self(god_image), Self(x), Self(y));
    Line(3); Script(text_init, 7, 0, 0, 0);
    Line(4); Call(draw_text, Self(x).get() + 37, Self(y).get() + 11 + Self(hh).get(), Call(string_hash_to_newline, Self(god_name)));
}

KIV_EVENT(cardgod_intro, Mouse_53) {
    Line(1); Script(gamepad_click);
}
