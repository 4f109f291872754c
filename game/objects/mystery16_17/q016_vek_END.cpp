// q016_vek_END: the rainy village mystery's closing card, made when its
// last fight is won. Its creation runs the common completion, sets the two
// three-page epilogues (choice 1 when a goal was left open, choice 0 when
// all three were reached) and books the ending reached; the closing card
// of its parent shows the pages. Its end runs the special ending screen
// when the developer switch is set.
#include "game/Switches.h"
#include "game/objects/mystery16_17/Mystery16.h"

using kv_mystery16::Text;

KIV_EVENT(q016_vek_END, Create_0) {
    // The demo's board has no choice of its own: it books mystery 1.
    Line(1); if (Eq(G(vekdemo), 1)) G(chosen_mystery) = 1;
    Line(2); Self(thing_pressed) = Str("");
    Line(3); Script(endmystery_init, Str("zovar"), 21);
    Line(4); Self(teraz) = 0;
    Line(5); Self(flavormax).set(1, 2);
             for (int p = 0; p < 3; ++p) Self(flavor).set(1, p, Text(frame, 43 + p));
    Line(6); Self(flavormax).set(0, 2);
             for (int p = 0; p < 3; ++p) Self(flavor).set(0, p, Text(frame, 46 + p));
    Line(7); Self(additional_flavor) = Str("");
    Line(8); if (Eq(G(mystery_end_choice), 0)) G(vek_a) = Str("yes");
             if (Eq(G(mystery_end_choice), 1)) G(vek_b) = Str("yes");
}

KIV_EVENT(q016_vek_END, Alarm_0) {
    Line(1); Self(teraz) = 0;
}

KIV_EVENT(q016_vek_END, Destroy_0) {
    Line(1); if (!Eq(G(vormelin)[8], kv_switch::kVillageEnding)) return;
    Line(2); G(death_screen) = 8;
             Of(kv_object::o_newgod, endscreen) = true;
             Call(audio_stop_all);
             Script(audio_play_sound_ext, 97, 1, 0);
             Call(audio_sound_gain, 97, 0.5, 0);
             Call(audio_sound_pitch, 97, 0.9);
}
