// o_vek_school: the school's still picture between the rainy village map
// and the school's cards. Pressing the picture plays the door and slides
// its middle layer up and to the left; once the layer has moved far
// enough the scene ends and the school deck deals its next card.
#include "game/kiv.h"

KIV_EVENT(o_vek_school, Create_0) {
    Line(1); Self(move) = 0;
             Self(xxx) = 0;
             Self(yyy) = 0;
    Line(2); Script(click_init);
}

KIV_EVENT(o_vek_school, Step_0) {
    Line(1); Script(click_load);
}

KIV_EVENT(o_vek_school, Mouse_53) {
    Line(1); Script(gamepad_click);
}

KIV_EVENT(o_vek_school, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); Call(draw_sprite, 223, 18, 0, 0);
    Line(2); Call(draw_sprite, 223, 17, Self(xxx), Self(yyy));
    Line(3); Script(clickable, 123, 0, 333, 288, Str("start"));
    Line(4); Call(draw_sprite, 223, 19, 0, 0);
    Line(5); if (Eq(Self(thing_pressed), Str("start")) && Eq(Self(move), 0)) {
                 Script(thing);
                 Script(audio_play_sound_ext, 25, 1, 0);
                 Self(move) = 1;
             }
    Line(6); if (Eq(Self(move), 1)) {
                 if (Gt(Self(xxx), -155)) {
                     Self(xxx) -= 4.4;
                     Self(yyy) -= 1;
                 } else {
                     Call(instance_destroy);
                     Script(draw_card, 2);
                 }
             }
}
