// q003_abnormal_vent: the vent, on timeline 0. A press anywhere opens it
// (the combat music rises, the item the side quest earned is given), a
// second picture tells what was found there, and its button closes the
// mystery with outcome 0.
#include "game/scripts/mystery/MysteryCards.h"

using kv_mysteries::T;

KIV_EVENT(q003_abnormal_vent, Create_0) {
    Line(1); Script(click_init);
    Line(2); Script(new_card);
    Line(3); Self(klik) = 0;
    Line(4); kv_mysteries::MusicGain(frame, 0.2);
    Line(5); G(mystery_end_choice) = 0;
}

KIV_EVENT(q003_abnormal_vent, Step_0) {
    Line(1); Script(click_load);
}

KIV_EVENT(q003_abnormal_vent, Draw_0) {
    Script(palette_basic);
    Line(1); kiv::Value caption = Script(scrScript, 12, G(LOC_ui));
    Line(2); if (Eq(Self(klik), 0)) {
                 Call(draw_sprite, 96, 3, 0, 0);
                 Script(clickable_hidden, 0, 0, 512, 288, Str("next"));
                 if (Eq(Self(thing_pressed), Str("next"))) {
                     Script(thing);
                     Call(audio_sound_gain, G(music_combat), kiv::Value(1) * G(volume_ini), 0);
                     Call(audio_sound_gain, G(music_mystery), 0, 0);
                     Script(audio_play_sound_ext, 28, 1, 0);
                     if (Eq(G(sidequest), 1)) Script(newcard_item, kv_object::itm_072_tinykey);
                     Script(instance_create, 0, 0, kv_object::o_curtain_white);
                     Script(instance_create, 0, 0, kv_object::o_effect_bloodsplat);
                     Self(klik) = 1;
                 }
             }
    Line(3); if (Eq(Self(klik), 1)) {
                 Call(draw_sprite, 96, 5, 0, 0);
                 Script(text_init, 4, 16777215, 1, 0);
                 kiv::Value text = T(frame, kv_self::trn_mystery03_ending, Eq(G(sidequest), 1) ? 3 : 4);
                 Script(draw_text_hext, 436, 52, text, Self(sep), 135);
                 Script(text_init, 2, 0, 1, 0);
                 Script(draw_text_zel, 436, 186, caption, 0);
                 Script(clickable, 369, 186, 505, 200, Str("next"));
                 if (Eq(Self(thing_pressed), Str("next"))) {
                     Script(thing);
                     Script(instance_create, 0, 0, kv_object::o_curtain);
                     Call(instance_destroy);
                     Script(instance_create, 0, 0, kv_object::q003_abnormal_END);
                 }
             }
}
