// q004_coma_END: the coma mystery closes. The town map is cleared now and
// once more a step later; the closing picture, the pages, the extra text
// and the flag follow the outcome (the sleeper woken, 0, or the dream's
// eater beaten, 1).
#include "game/scripts/mystery/MysteryCards.h"

using kv_mysteries::T;

KIV_EVENT(q004_coma_END, Create_0) {
    const VariableRef& e = kv_self::trn_mystery04_ending;
    Line(1); With(kv_object::o_card_map) Call(instance_destroy);
    Line(2); Self(alarm).set(2, 1);
    Line(3); if (Eq(G(debug), 1) && Call(instance_exists, kv_object::q004_coma_end_normal).truth())
                 Call(show_debug_message, Str("end still there!"));
    Line(4); Script(endmystery_init, Str("zovar"), 1);
    Line(5); Self(teraz) = 0;
    Line(6); if (Eq(G(mystery_end_choice), 0)) Self(quest_image) = 1;
             if (Eq(G(mystery_end_choice), 1)) Self(quest_image) = 20;
    Line(7); kv_mysteries::ClosingPage(frame, 0, {T(frame, e, 7)});
    Line(8); kv_mysteries::ClosingPage(frame, 1, {T(frame, e, 8), T(frame, e, 9)});
    Line(9); if (Eq(G(mystery_end_choice), 0)) Self(additional_flavor) = Str("");
             if (Eq(G(mystery_end_choice), 1)) Self(additional_flavor) = T(frame, e, 10);
    Line(10); if (Eq(G(mystery_end_choice), 1)) G(coma_a) = Str("yes");
              if (Eq(G(mystery_end_choice), 0)) G(coma_b) = Str("yes");
    Line(11); Call(audio_sound_gain, 53, kiv::Value(0) * G(volume_ini), 0);
}

KIV_EVENT(q004_coma_END, Alarm_2) {
    Line(1); With(kv_object::o_card_map) Call(instance_destroy);
}
