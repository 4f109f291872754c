// q022_teacher_end_normal: mystery 22's ending card, two pages that lead into
// the fight with the gore-covered student; the school itself comes after it,
// and the side quest decides the ending. The music is at half volume while
// the card is open.
#include "game/scripts/mystery19_22/Mysteries1922.h"

using kv_m1922::T;

KIV_EVENT(q022_teacher_end_normal, Create_0) {
    Line(1); kiv::Value caption = Script(scrScript, 12, G(LOC_ui));
    Line(2); Call(audio_sound_gain, G(music_mystery), kiv::Value(0.5) * G(volume_ini), 0);
    Line(3); Script(endcard_init, Str("zovar"));
    Line(4); kv_m1922::EndCardPage(frame, 0, 59, T(frame, kv_self::trnsl_mystery22, 6), T(frame, kv_self::trnsl_mystery22, 7), caption);
             kv_m1922::EndCardPage(frame, 1, 58, T(frame, kv_self::trnsl_mystery22, 6), T(frame, kv_self::trnsl_mystery22, 8),
                                   T(frame, kv_self::trnsl_mystery22, 9));
}

KIV_EVENT(q022_teacher_end_normal, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); Script(endcard_draw);
    Line(2); if (Eq(Self(teraz), 0) && Eq(Self(thing_pressed), Str("option1"))) {
                 kv_mystery::Acknowledge(frame);
                 Self(teraz) = 1;
                 Script(audio_play_sound_ext, 38, 1, 0);
                 Script(instance_create, 0, 0, kv_object::o_curtain_white);
                 Script(new_card);
             }
    Line(3); if (Eq(Self(teraz), 1) && Eq(Self(thing_pressed), Str("option1"))) {
                 kv_mystery::Acknowledge(frame);
                 G(mystery_end_choice) = 0;
                 Call(instance_destroy);
                 Call(audio_sound_gain, G(music_mystery), G(volume_ini), 0);
                 Script(instance_create, 0, 0, kv_object::nenm_089_gorystudent);
                 Script(audio_play_sound_ext, 38, 1, 0);
                 Script(new_card);
             }
}
