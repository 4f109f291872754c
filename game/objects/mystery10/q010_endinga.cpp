// q010_endinga: ending A of the festival: a picture whose text types itself
// out; a click completes the text, and once it is complete a click opens the
// mystery's closing card. The side quest counts as fulfilled.
#include "game/scripts/mystery10/Festival.h"

KIV_EVENT(q010_endinga, Create_0) {
    Line(1); Script(click_init);
             Self(thing_pressed) = Str("");
    Line(2); G(mystery_end_choice) = 0;
    Line(3); Script(instance_create, 0, 0, kv_object::o_curtain_big);
             Script(instance_create, 0, 0, kv_object::o_curtain);
    kv_festival::EndingMusic(frame);
    Line(6); Self(characters) = 0;
             Self(quest_flavor) = kv_festival::Text(frame, 73);
             G(sidequest) = 1;
             Self(length) = Call(string_length, Self(quest_flavor));
             Self(hh) = 0;
}

KIV_EVENT(q010_endinga, Step_0) {
    Line(1); Script(click_load);
    Line(2); if (Lt(Self(characters), Self(length))) {
                 Self(characters) += 2;
                 Script(audio_play_sound_ext, 41, 1, 0);
             }
}

KIV_EVENT(q010_endinga, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); Call(draw_sprite_ext, Self(sprite_index), 16, 0, 0, 1, 1, 0, 16777215, 1);
    Line(2); Script(text_init, 4, 16777215, 1, 1);
    Line(3); Self(message_draw) = Call(string_copy, Self(quest_flavor), 0, Self(characters));
    Line(4); Script(draw_text_hext, 370, kiv::Value(144) + Self(hh), Self(message_draw), Self(sep), 190);
    Line(5); Script(clickable_hidden, 0, 0, 512, 288, Str("screen"));
    Line(6); if (Eq(Self(thing_pressed), Str("screen"))) {
                 if (Lt(Self(characters), Self(length))) {
                     Self(characters) = Self(length);
                 } else {
                     Call(instance_destroy);
                     Script(instance_create, 0, 0, kv_object::q010_END);
                 }
                 Script(thing);
             }
}
