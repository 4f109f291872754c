// q007_goodending: the school mystery's good ending (a), after the whole
// scissor woman of a right ritual falls. It marks the ending when it opens;
// its "continue" hands over to the mystery's closing card, or in the demo
// edition ends the run.
#include "game/objects/endings/Endings.h"
#include "game/scripts/mystery07/School.h"

KIV_EVENT(q007_goodending, Create_0) {
    Line(1); Script(click_init);
             Self(thing_pressed) = Str("");
    Line(2); Script(instance_create, 0, 0, kv_object::o_curtain);
             Script(instance_create, 0, 0, kv_object::o_curtain_big);
    Line(3); if (Eq(G(vekdemo), 1)) {
                 Call(audio_sound_pitch, G(music_mystery), 0);
                 Call(audio_play_sound, 29, 1, 1);
                 Call(audio_sound_gain, 29, kiv::Value(1) * G(volume_ini), 0);
             } else {
                 Call(audio_sound_pitch, G(music_mystery), 0.7);
             }
    Line(4); G(school_a) = Str("yes");
}

KIV_EVENT(q007_goodending, Step_0) {
    Line(1); Script(click_load);
}

KIV_EVENT(q007_goodending, Mouse_53) {
    Line(1); Script(gamepad_click);
}

KIV_EVENT(q007_goodending, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
             Script(palette_basic);
    Line(1); kiv::Value label = Script(scrScript, 12, G(LOC_ui));
    Line(2); Call(draw_sprite_ext, 191, 5, 0, 0, 1, 1, 0, 16777215, 1);
             Call(draw_sprite_ext, 192, 27, 260, 0, 1, 1, 0, 16777215, 1);
    Line(3); kv_school::Dark(frame);
    Line(4); kv_school::Hext(frame, 12, 12, kv_school::Trn(frame, 31));
    Line(5); kv_school::Light(frame);
    Line(6); Script(draw_text_zel, 130, 261, label, 0);
    Line(7); Script(clickable, 13, 258, 247, 278, Str("continue"));
    Line(8); if (Pressed(frame, "continue")) {
                 if (Eq(G(vekdemo), 1)) {
                     G(death_screen) = 8;
                     kv_endings::Leave(frame, false);
                 } else {
                     Call(audio_sound_pitch, G(music_mystery), 1);
                     Call(instance_destroy);
                     G(mystery_end_choice) = 0;
                     Script(instance_create, 0, 0, kv_object::q007_school_END);
                 }
             }
}
