// q015_ramen_endnormal: the ramen mystery's ending card. Eating the bowl is
// ending 1; a player who carries smelly meat may hand it over instead
// (ending 0), which takes every piece of it from the item list. The music
// stays at half volume into the closing card.
#include "game/objects/mystery08_15/Mysteries8to15.h"

using kv_mystery8_15::T;

KIV_EVENT(q015_ramen_endnormal, Create_0) {
    Line(1); kiv::Value go_on = Script(scrScript, 12, G(LOC_ui));
    Line(2); Call(audio_sound_gain, G(music_mystery), kiv::Value(0.5) * G(volume_ini), 0);
    Line(3); Script(endcard_init, Str("zovar"));
    Line(4); Self(quest_image).set(0, 42);
             Self(quest_back).set(0, 4);
             Self(quest_name).set(0, T(frame, kv_self::trn_mystery15_ending, 8));
             Self(quest_flavor).set(0, T(frame, kv_self::trn_mystery15_ending, 9));
             Self(quest_button).set(0, 1, T(frame, kv_self::trn_mystery15_ending, 10));
    Line(5); if (Gt(G(item_smellymeat), 0)) {
                 Self(quest_button).set(0, 2, T(frame, kv_self::trn_mystery15_ending, 11));
             } else {
                 Self(quest_button).set(0, 2, Str(""));
                 Self(quest_back).set(0, 5);
             }
    for (int p = 1; p <= 2; ++p) {
        Line(5 + p); Self(quest_image).set(p, 42);
                     Self(quest_back).set(p, 5);
                     Self(quest_name).set(p, T(frame, kv_self::trn_mystery15_ending, 2 * p + 2));
                     Self(quest_flavor).set(p, T(frame, kv_self::trn_mystery15_ending, 2 * p + 3));
                     Self(quest_button).set(p, 1, go_on);
                     Self(quest_button).set(p, 2, Str(""));
    }
}

KIV_EVENT(q015_ramen_endnormal, Step_0) {
    Line(1); if (Gt(Self(freq), 0)) {
                 Self(freq) -= 0.01;
                 Self(amp_mix) += 0.01;
             }
}

KIV_EVENT(q015_ramen_endnormal, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); Script(endcard_draw);
    Line(2); if (Eq(Self(teraz), 0) && Eq(Self(thing_pressed), Str("option1"))) {
                 kv_mystery::Acknowledge(frame);
                 G(mystery_end_choice) = 1;
                 Self(teraz) = 1;
                 Script(audio_play_sound_ext, 39, 1, 0);
                 Script(audio_play_sound_ext, 38, 1, 0);
                 Script(new_card);
             }
    Line(3); if (Eq(Self(teraz), 0) && Eq(Self(thing_pressed), Str("option2"))) {
                 kiv::Value meat = T(frame, kv_self::trnsl_smellymeat, 0);
                 With(kv_object::o_item_small) {
                     if (Eq(Self(spell_name), meat)) Call(instance_destroy);
                 }
                 kv_mystery::Acknowledge(frame);
                 G(mystery_end_choice) = 0;
                 Self(teraz) = 2;
                 Script(audio_play_sound_ext, 39, 1, 0);
                 Script(audio_play_sound_ext, 38, 1, 0);
                 Script(instance_create, 0, 0, kv_object::o_curtain_big);
                 Script(new_card);
             }
    Line(4); if (Gt(Self(teraz), 0) && Eq(Self(thing_pressed), Str("option1"))) {
                 kv_mystery::Acknowledge(frame);
                 Call(instance_destroy);
                 Script(instance_create, 0, 0, kv_object::q015_ramen_END);
                 Script(new_card);
             }
}
