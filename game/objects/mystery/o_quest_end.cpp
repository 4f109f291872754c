// o_quest_end: the base of the cards that close a mystery. Its step fades
// the card in, settles its wave and slides it into place, and once the card
// is left fades it out, runs a curtain and removes it. Its draw is the
// one-button closing card: picture, face, title, text and a button whose
// press (strictly inside its box, left button only) leads to the object
// the card names in `location`.
#include "game/kiv.h"

KIV_EVENT(o_quest_end, Alarm_0) {
    Line(1); Self(xx) = 0;
             Self(yy) = 0;
}

KIV_EVENT(o_quest_end, Step_0) {
    Line(1); if (Lt(Self(alfa), 1) && Eq(Self(death), 0)) Self(alfa) += 0.02;
    Line(2); if (Eq(Self(death), 1)) Self(alfa) -= 0.1;
    Line(3); if (Lt(Self(alfa), 0.1) && Eq(Self(death), 1)) {
                 Script(instance_create, 0, 0, kv_object::o_curtain);
                 Call(instance_destroy);
             }
    Line(4); Self(sinus) += 0.01;
    Line(5); if (Gt(Self(hh), 0)) Self(hh) -= 16;
    Line(6); if (Gt(Self(freq), 0)) {
                 Self(freq) -= 0.01;
                 Self(amp_mix) += 0.01;
             }
}

KIV_EVENT(o_quest_end, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    kiv::Value hh = Self(hh);
    Line(1); Call(draw_sprite_ext, 98, Self(quest_image), 6, kiv::Value(6) + hh, 1, 1, 0, 16777215, 1);
    Line(2); Call(draw_sprite, Self(sprite_index), Self(image_index), Self(x), Self(y) + hh);
    Line(3); Call(draw_set_font, 2);
             Call(draw_set_halign, 1);
             Call(draw_set_colour, Call(merge_color, 16777215, 0, Self(alfa)));
    Line(4); Call(draw_text, 378, kiv::Value(12) + hh, Call(string_hash_to_newline, Self(quest_name)));
    Line(5); Call(draw_set_colour, 16777215);
             Call(draw_set_font, 2);
             Call(draw_set_halign, 1);
             Call(draw_set_valign, 0);
    Line(6); Call(draw_text, 378, kiv::Value(40) + hh, Call(string_hash_to_newline, Self(quest_flavor)));
    Line(7); Script(script_button, 375, kiv::Value(247) + hh, 504, kiv::Value(262) + hh);
    Line(8); if (Call(mouse_check_button_pressed, 1).truth() && Gt(Self(mouse_x), 375) && Lt(Self(mouse_x), 504) &&
                 Gt(Self(mouse_y), kiv::Value(247) + hh) && Lt(Self(mouse_y), kiv::Value(262) + hh)) {
                 Self(death) = 1;
                 Self(depth) += 1;
                 Script(instance_create, 0, 0, kv_object::o_curtain_big);
                 Script(instance_create, 0, 0, Self(location));
             }
}
