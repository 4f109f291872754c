// q010_factorymorning: the factory after the night has run its course: one
// picture and one text, and the next left press anywhere leads to ending B.
#include "game/scripts/mystery10/Festival.h"

KIV_EVENT(q010_factorymorning, Create_0) {
    Line(1); Script(instance_create, 0, 0, kv_object::o_curtain_big);
             Script(instance_create, 0, 0, kv_object::o_curtain);
    Line(2); Script(click_init);
}

KIV_EVENT(q010_factorymorning, Step_0) {
    Line(1); Script(click_load);
}

KIV_EVENT(q010_factorymorning, Mouse_53) {
    Line(1); Script(gamepad_click);
    Line(2); Call(instance_destroy);
    Line(3); Script(instance_create, 0, 0, kv_object::q010_endingb);
}

KIV_EVENT(q010_factorymorning, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); Call(draw_sprite, Self(sprite_index), 5, 0, 0);
    Line(2); Script(text_init, 2, 0, 0, 0);
    Line(3); Script(draw_text_hext, 5, 5, kv_festival::Text(frame, 72), Self(sep), 200);
}
