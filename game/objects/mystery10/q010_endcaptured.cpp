// q010_endcaptured: the card of a player caught at the factory before dawn,
// laid out as an ending card but no ending: its one button opens the
// factory's cut-scene. Opened in the festival's costume (the mask and the
// robe), it grants the costume's achievement.
#include "game/scripts/mystery10/Festival.h"

using kv_festival::Text;

KIV_EVENT(q010_endcaptured, Create_0) {
    Line(1); Call(audio_sound_gain, G(music_mystery), kiv::Value(0.5) * G(volume_ini), 0);
    Line(2); Script(endcard_init, Str("zovar"));
    Line(3); Self(quest_image).set(0, 15);
             Self(quest_back).set(0, 5);
             Self(quest_name).set(0, Text(frame, 76));
             Self(quest_flavor).set(0, Text(frame, 74));
             Self(quest_button).set(0, 1, Text(frame, 75));
             Self(quest_button).set(0, 2, Str(""));
    Line(4); if (kv_text::IsItem(frame, G(item_acc_name), kv_self::trnsl_karukosamask.id) &&
                 kv_text::IsItem(frame, G(item_sml_name), kv_self::trnsl_ritualrobe.id) && Eq(G(achiev)[1][5], Str("")))
                 Script(achievement_unlock, 1, 5);
}

KIV_EVENT(q010_endcaptured, Step_0) {
    Line(1); if (Gt(Self(freq), 0)) {
                 Self(freq) -= 0.01;
                 Self(amp_mix) += 0.01;
             }
}

KIV_EVENT(q010_endcaptured, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); Script(endcard_draw);
    Line(2); if (Eq(Self(teraz), 0) && Eq(Self(thing_pressed), Str("option1"))) {
                 Script(thing);
                 Call(instance_destroy);
                 Script(instance_create, 0, 0, kv_object::q010_factory);
                 Script(audio_play_sound_ext, 38, 1, 0);
                 Script(new_card);
             }
}
