// o_q17_barrel: the curious building on the train mystery's route, two
// barrels to open. Each opening jolts the picture and drops a curtain; the
// second also flashes white and splashes blood, and the whole screen
// becomes the press that brings the route map back.
#include "game/kiv.h"

namespace {

void Open(kiv::Frame& frame, int barrel) {
    Script(thing);
    Script(audio_play_sound_ext, 36, 1, 0);
    Self(barrel_open).set(barrel, true);
    Self(xx) += 2;
    Self(yy) += 2;
    Self(open) += 1;
    Script(instance_create, 0, 0, kv_object::o_curtain_event);
    if (Eq(Self(open), 2)) {
        Script(instance_create, 0, 0, kv_object::o_curtain_white);
        Script(instance_create, 0, 0, kv_object::o_effect_bloodsplat);
    }
}

}  // namespace

KIV_EVENT(o_q17_barrel, Create_0) {
    Line(1); Call(io_clear);
    Line(2); Script(click_init);
    Line(3); Self(thing_pressed) = Str("");
    Line(4); Script(new_card);
    Line(5); Self(barrel_open).set(0, false);
             Self(barrel_open).set(1, false);
    Line(6); Self(sinus) = 0;
    Line(7); Self(open) = 0;
             Self(xx) = 0;
             Self(yy) = 0;
}

KIV_EVENT(o_q17_barrel, Step_0) {
    Line(1); Script(click_load);
    Line(2); Self(sinus) += 0.05;
    Line(3); if (Gt(Self(xx), 0)) Self(xx) -= 0.5;
    Line(4); if (Gt(Self(yy), 0)) Self(yy) -= 0.5;
}

KIV_EVENT(o_q17_barrel, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); if (Lt(Self(open), 2)) {
                 Script(draw_wavy, Self(xx), Self(yy), 262, 0, 1, 0.05, Self(sinus));
                 Call(draw_sprite, 262, 1, Self(xx), Self(yy));
                 if (!Self(barrel_open)[0].truth()) Call(draw_sprite, 262, 3, Self(xx), Self(yy));
                 if (!Self(barrel_open)[1].truth()) Call(draw_sprite, 262, 4, Self(xx), Self(yy));
                 if (!Self(barrel_open)[0].truth()) Script(clickable, 274, 185, 386, 285, Str("b1"));
                 if (!Self(barrel_open)[1].truth()) Script(clickable, 392, 167, 504, 286, Str("b2"));
                 if (Eq(Self(thing_pressed), Str("b1"))) Open(frame, 0);
                 if (Eq(Self(thing_pressed), Str("b2"))) Open(frame, 1);
             }
    Line(2); if (Eq(Self(open), 2)) {
                 Script(clickable, 0, 0, 512, 288, Str("end"));
                 Call(draw_sprite, 262, 2, 0, 0);
                 if (Eq(Self(thing_pressed), Str("end"))) {
                     Script(thing);
                     Call(instance_destroy);
                     Script(instance_create, 0, 0, kv_object::q017_vek02_map);
                 }
             }
}
