// q009_crimson_endnormal: the crimson cape's last stage, one page and one
// button, which leads into the school's toilet. The fight that follows the
// toilet sets the ending; this card starts it at 0.
#include "game/objects/mystery08_15/Mysteries8to15.h"

using kv_mystery8_15::T;

KIV_EVENT(q009_crimson_endnormal, Create_0) {
    Line(1); Script(endcard_init, Str("zovar"));
    Line(2); G(mystery_end_choice) = 0;
    Line(3); Self(quest_image).set(0, 14);
             Self(quest_back).set(0, 5);
             Self(quest_name).set(0, T(frame, kv_self::trn_mystery09, 15));
             Self(quest_flavor).set(0, T(frame, kv_self::trn_mystery09, 16));
             Self(quest_button).set(0, 1, T(frame, kv_self::trn_mystery09, 17));
             Self(quest_button).set(0, 2, Str(""));
}

KIV_EVENT(q009_crimson_endnormal, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); Script(endcard_draw);
    Line(2); if (Eq(Self(teraz), 0) && Eq(Self(thing_pressed), Str("option1"))) {
                 kv_mystery::Acknowledge(frame);
                 Call(instance_destroy);
                 Script(instance_create, 0, 0, kv_object::q009_toilet);
                 Script(audio_play_sound_ext, 38, 1, 0);
                 Script(new_card);
             }
}
