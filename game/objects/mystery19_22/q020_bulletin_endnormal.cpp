// q020_bulletin_endnormal: mystery 20's normal ending, two pages over a
// picture whose ripple settles in 50 steps. Leaving the first page costs
// three reason and adds five doom, and pays three funds; leaving the second
// closes the mystery. The music is at half volume while it is open.
#include "game/scripts/mystery19_22/Mysteries1922.h"

using kv_m1922::T;

KIV_EVENT(q020_bulletin_endnormal, Create_0) {
    Line(1); kiv::Value caption = Script(scrScript, 12, G(LOC_ui));
    Line(2); Call(audio_sound_gain, G(music_mystery), kiv::Value(0.5) * G(volume_ini), 0);
    Line(3); Self(freq) = 0.5;
             Self(amp_mix) = 0;
             Self(card_pack) = Str("zovar");
    Line(4); kv_m1922::EndCardPage(frame, 0, 50, T(frame, kv_self::trn_mystery20_end_normal, 19),
                                   T(frame, kv_self::trn_mystery20_end_normal, 20), caption);
             kv_m1922::EndCardPage(frame, 1, 50, T(frame, kv_self::trn_mystery20_end_normal, 21),
                                   T(frame, kv_self::trn_mystery20_end_normal, 22), caption);
    Line(5); Self(teraz) = 0;
             Script(new_card);
             Self(hh) = 0;
             Self(death) = 0;
             Self(thing_pressed) = Str("");
}

KIV_EVENT(q020_bulletin_endnormal, Step_0) {
    Line(1); if (Gt(Self(freq), 0)) {
                 Self(freq) -= 0.01;
                 Self(amp_mix) += 0.01;
             }
}

KIV_EVENT(q020_bulletin_endnormal, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    int32_t t = Self(teraz).get().int32();
    Line(1); Script(draw_wavy, 0, 0, 98, Self(quest_image)[t], kiv::Value(8) - kiv::Value(8) * Self(amp_mix), Self(freq), 0);
    Line(2); Call(draw_sprite, Self(sprite_index), Self(quest_back)[t], Self(x), Self(y) + Self(hh));
    kv_mystery::EndCardTexts(frame, t, 2);
    Line(8); if (Eq(Self(teraz), 0) && Eq(Self(thing_pressed), Str("option1"))) {
                 kv_mystery::Acknowledge(frame);
                 Script(instance_create, 0, 0, 847);
                 Self(teraz) = 1;
                 Script(new_card);
                 Script(doom_add, 5);
                 Script(event_reason_loss, 3);
                 G(funds) += 3;
             }
    Line(9); if (Eq(Self(teraz), 1) && Eq(Self(thing_pressed), Str("option1"))) {
                 kv_mystery::Acknowledge(frame);
                 Call(audio_sound_gain, G(music_mystery), G(volume_ini), 0);
                 Call(instance_destroy);
                 Script(instance_create, 0, 0, 187);
                 Script(new_card);
             }
    Line(10); Script(draw_cardpack_end);
}
