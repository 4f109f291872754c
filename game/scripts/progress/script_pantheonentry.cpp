// script_pantheonentry(entry): an old god card marks its pantheon entry as
// met ("yes", over a stored token too, which the end of the run stores
// again) and takes its shared starting state: the click state, wave, timers
// and alarm, the run-state object's HUD frame, four curtain pieces over the
// screen's corners, the summoning's two sounds (the second at 0.3 of the
// music volume) and a place 200 in front of where it was made.
#include "game/kiv.h"

KIV_SCRIPT(script_pantheonentry) {
    Line(1); G(check_pantheon).set(Arg(0).int32(), 0, Str("yes"));
    Line(2); Script(click_init);
    Line(3); Self(click) = 0;
             Self(thing_pressed) = Str("");
             Self(sinus) = 0;
             Self(god_image) = 3;
             Self(hh) = 0;
             Self(timer) = 30;
             Self(trigger_timer) = 1;
    Line(4); Self(alarm).set(0, 1);
    Line(5); With(kv_object::overload) {  // no run-state object: nothing to set
                 Self(hud_sprite) = 1;
             }
    Line(6); static const int kCorners[4][2] = {{0, 0}, {512, 0}, {0, 288}, {512, 288}};
             for (const auto& c : kCorners) {
                 Self(aa) = Script(instance_create, c[0], c[1], kv_object::o_curtain_big);
                 Of(Self(aa).get(), depth) = -2000;
             }
    Line(7); Script(audio_play_sound_ext, 63, 1, 0);
             Call(audio_sound_pitch, 63, 0.8);
    Line(8); Script(audio_play_sound_ext, 97, 1, 0);
             Call(audio_sound_pitch, 97, 0.5);
             Call(audio_sound_gain, 97, kiv::Value(0.3) * G(volume_ini), 0);
    Line(9); Self(depth) -= 200;
    return result;
}
