// q019_botany_preboss: the card the sector search finds, two pages that lead
// into the gardener's fight. The music stays at half volume while it is open.
#include "game/scripts/mystery19_22/Mysteries1922.h"

using kv_m1922::T;

KIV_EVENT(q019_botany_preboss, Create_0) {
    Line(1); kiv::Value caption = Script(scrScript, 12, G(LOC_ui));
    Line(2); Call(audio_sound_gain, G(music_mystery), kiv::Value(0.5) * G(volume_ini), 0);
    Line(3); Script(endcard_init, Str("zovar"));
    Line(4); kv_m1922::EndCardPage(frame, 0, 48, T(frame, kv_self::trn_mystery19, 7), T(frame, kv_self::trn_mystery19, 8), caption);
    Line(5); kv_m1922::EndCardPage(frame, 1, 49, T(frame, kv_self::trn_mystery19, 9), T(frame, kv_self::trn_mystery19, 10), caption);
}

KIV_EVENT(q019_botany_preboss, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); Script(endcard_draw);
    Line(2); if (Eq(Self(teraz), 0) && Eq(Self(thing_pressed), Str("option1"))) {
                 kv_mystery::Acknowledge(frame);
                 Self(teraz) = 1;
                 Script(instance_create, 0, 0, kv_object::o_curtain_event);
                 Script(audio_play_sound_ext, 38, 1, 0);
                 Script(new_card);
             }
    Line(3); if (Eq(Self(teraz), 1) && Eq(Self(thing_pressed), Str("option1"))) {
                 kv_mystery::Acknowledge(frame);
                 Call(instance_destroy);
                 Call(audio_sound_gain, G(music_mystery), kiv::Value(1) * G(volume_ini), 0);
                 Script(instance_create, 0, 0, kv_object::nenm_062_shirothegardener);
                 Script(audio_play_sound_ext, 38, 1, 0);
                 Script(new_card);
             }
}
