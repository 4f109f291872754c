// o_combatmessage_big: a framed message with a title, over the screen until
// its close button is pressed. The creator sets `my_textbig` (the title, one
// line) and `my_text` (the body, "#" breaking lines) right after making it.
#include "game/objects/combat/Message.h"

KIV_EVENT(o_combatmessage_big, Create_0) { kv_combat::MessageCreate(frame); }

KIV_EVENT(o_combatmessage_big, Step_0) {
    Line(1); Script(click_load);
}

KIV_EVENT(o_combatmessage_big, Mouse_53) {
    Line(1); Script(gamepad_click);
}

KIV_EVENT(o_combatmessage_big, Draw_0) {
    Line(1); Call(draw_sprite, Self(sprite_index), 1, 0, 0);
    Line(2); Script(text_init, 2, 16777215, 1, 1);
    Line(3); Script(clickable, 492, 169, 508, 185, Str("click"));
    Line(4); Script(draw_text_hext, 256, 154 + G(newvalign)[2], Call(string_hash_to_newline, Self(my_text)), Self(sep), 420);
    Line(5); Script(text_init, 2, 0, 1, 0);
    Line(6); Script(draw_text_zel, 256, 107, Call(string_hash_to_newline, Self(my_textbig)), 0);
             Script(draw_text_zel, 255, 107, Call(string_hash_to_newline, Self(my_textbig)), 0);
    kv_combat::MessageClose(frame);
}
