// q012_eels_endnormal: the eels mystery's ending card, reached from the eye
// (ending 0, where Kana stays and keeps her new eyes) or from the
// neighbour's "save" (ending 1). Its second page hands over to the closing
// object; the mystery music plays at half volume while it stands.
#include "game/objects/mystery08_15/Mysteries8to15.h"

using kv_mystery8_15::T;

KIV_EVENT(q012_eels_endnormal, Create_0) {
    Line(1); kiv::Value go_on = Script(scrScript, 12, G(LOC_ui));
    Line(2); Script(endcard_init, Str("zovar"));
    Line(3); Call(audio_sound_gain, G(music_mystery), kiv::Value(0.5) * G(volume_ini), 0);
    Line(4); Self(freq) = 0.5;
             Self(amp_mix) = 0;
             Self(card_pack) = Str("zovar");
    static const int kPicture[3] = {45, 47, 46}, kTitle[3] = {0, 3, 5}, kText[3] = {1, 4, 6};
    for (int p = 0; p <= 2; ++p) {
        Line(5 + p); Self(quest_image).set(p, kPicture[p]);
                     Self(quest_back).set(p, 5);
                     Self(quest_name).set(p, T(frame, kv_self::trn_mystery12_end, kTitle[p]));
                     Self(quest_flavor).set(p, T(frame, kv_self::trn_mystery12_end, kText[p]));
                     Self(quest_button).set(p, 1, p == 0 ? T(frame, kv_self::trn_mystery12_end, 2) : go_on);
                     Self(quest_button).set(p, 2, Str(""));
    }
    Line(8); Self(teraz) = 0;
    Line(9); Script(new_card);
    Line(10); Self(thing_pressed) = Str("");
}

KIV_EVENT(q012_eels_endnormal, Step_0) {
    Line(1); if (Gt(Self(freq), 0)) {
                 Self(freq) -= 0.01;
                 Self(amp_mix) += 0.01;
             }
}

KIV_EVENT(q012_eels_endnormal, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); Script(endcard_draw);
    Line(2); if (Eq(Self(teraz), 0) && Eq(Self(thing_pressed), Str("option1"))) {
                 kv_mystery::Acknowledge(frame);
                 if (Eq(G(mystery_end_choice), 0)) {
                     Self(teraz) = 1;
                     Script(newcard_ally_ext, kv_object::fol_024_kana);
                     G(kana_eyes) = 1;
                 }
                 if (Eq(G(mystery_end_choice), 1)) Self(teraz) = 2;
             }
    Line(3); if (Gt(Self(teraz), 0) && Eq(Self(thing_pressed), Str("option1"))) {
                 kv_mystery::Acknowledge(frame);
                 Call(audio_sound_gain, G(music_mystery), G(volume_ini), 0);
                 Call(instance_destroy);
                 Script(instance_create, 0, 0, kv_object::q012_eels_END);
                 Script(new_card);
             }
}
