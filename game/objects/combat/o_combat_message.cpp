// o_combat_message: a framed message without a title, over the screen until
// its close button is pressed; the creator sets `my_text` right after making
// it.
#include "game/objects/combat/Message.h"

KIV_EVENT(o_combat_message, Create_0) { kv_combat::MessageCreate(frame); }

KIV_EVENT(o_combat_message, Step_0) {
    Line(1); Script(click_load);
}

KIV_EVENT(o_combat_message, Mouse_53) {
    Line(1); Script(gamepad_click);
}

KIV_EVENT(o_combat_message, Draw_0) {
    Line(1); Call(draw_sprite, Self(sprite_index), 0, 0, 0);
    Line(2); Script(text_init, 2, 16777215, 1, 1);
    Line(3); Script(clickable, 492, 171, 508, 187, Str("click"));
    // Wrapped to the big pop-up's 420 pixels: at 500 a long line ran past
    // the panel's ends and under the close button.
    Line(4); Script(draw_text_hext, 256, 154 + G(newvalign)[2], Self(my_text), Self(sep), 420);
    kv_combat::MessageClose(frame);
}
