// script_pantheonentry(entry): an old god card marks its god as met in the
// pantheon and takes its shared starting state: the click state, wave,
// timers and alarm, four curtain pieces over the screen's corners, the
// summoning's two sounds, and a place in front of the screen.
#include "game/kiv.h"

KIV_SCRIPT(script_pantheonentry) {
    Line(1); G(check_pantheon).set(Arg(0).int32(), 0, Str("yes"));
    Line(2); Script(click_init);
    Line(3); Self(sinus) = 0;
             Self(thing_pressed) = Str("");
             Self(god_image) = 3;
             Self(hh) = 0;
             Self(click) = 0;
             Self(timer) = 30;
             Self(trigger_timer) = 1;
             Self(alarm).set(0, 1);
    Line(4); Of(kv_object::overload, hud_sprite) = 1;
    Line(5); static const int kCorners[4][2] = {{0, 0}, {512, 0}, {0, 288}, {512, 288}};
             for (const auto& c : kCorners) {
                 Self(aa) = Script(instance_create, c[0], c[1], kv_object::o_curtain_big);
                 Of(Self(aa).get(), depth) = -2000;
             }
    Line(6); Call(audio_play_sound, 63, 1, false);
             Call(audio_sound_pitch, 63, 0.8);
    Line(7); Call(audio_play_sound, 97, 1, false);
             Call(audio_sound_pitch, 97, 0.5);
             Call(audio_sound_gain, 97, 0.3 * G(volume_ini).real(), 0);
    Line(8); Self(depth) -= 200;
    return result;
}
