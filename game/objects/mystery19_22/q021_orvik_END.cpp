// q021_orvik_END: mystery 21's closing: three pages for ending A, four for
// ending B, which also gives the fleshy toy; the map's special place is
// switched off. With the developer unlock its "end" ends the run instead.
#include "game/Switches.h"
#include "game/scripts/mystery19_22/Mysteries1922.h"

KIV_EVENT(q021_orvik_END, Create_0) {
    Line(1); Self(thing_pressed) = Str("");
    Line(2); Script(endmystery_init, Str("zovar"), 36);
    Line(3); Self(teraz) = 0;
    Line(4); kiv::Value rows[7];
             for (int r = 0; r < 7; ++r) rows[r] = Script(scrScript, 86 + r, G(LOC_yon));
    Line(5); Self(flavormax).set(0, 2);
             for (int p = 0; p <= 2; ++p) Self(flavor).set(0, p, rows[p]);
    Line(6); Self(flavormax).set(1, 3);
             for (int p = 0; p <= 3; ++p) Self(flavor).set(1, p, rows[3 + p]);
    Line(7); Self(additional_flavor) = Str("");
    Line(8); if (Eq(G(mystery_end_choice), 0)) G(orvik_a) = Str("yes");
    Line(9); if (Eq(G(mystery_end_choice), 1)) {
                 G(orvik_b) = Str("yes");
                 Script(newcard_item, kv_object::itm_143_fleshytoy);
             }
    Line(10); kv_mystery::OverloadSet(frame, kv_self::special_location, 1, 0);
}

KIV_EVENT(q021_orvik_END, Alarm_0) {
    Line(1); Self(teraz) = 0;
}

KIV_EVENT(q021_orvik_END, Destroy_0) {
    Line(1); if (Eq(G(vormelin)[8], kv_switch::kQuickStart)) {
                 G(death_screen) = 8;
                 OfQuiet(kv_object::o_newgod, endscreen) = true;
                 Call(audio_stop_all);
                 Script(audio_play_sound_ext, 97, 1, 0);
                 Call(audio_sound_gain, 97, 0.5, 0);
                 Call(audio_sound_pitch, 97, 0.9);
             }
}
