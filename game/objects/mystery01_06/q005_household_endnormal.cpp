// q005_household_endnormal: what follows the fight under the mansion, one
// page by the outcome stored; with outcome 2 the closing object follows at
// once, beneath which the page stays. Its step is the closing card base's.
#include "game/scripts/mystery/MysteryCards.h"

using kv_mysteries::T;

KIV_EVENT(q005_household_endnormal, Create_0) {
    const VariableRef& e = kv_self::trn_mystery05_ending;
    Line(1); kiv::Value caption = Script(scrScript, 12, G(LOC_ui));
    Line(2); kv_mysteries::MusicGain(frame, 0.5);
    Line(3); Script(endcard_init, Str("zovar"));
    Line(4); if (Eq(G(mystery_end_choice), 0))
                 kv_mysteries::Page(frame, 0, 43, 5, T(frame, e, 13), T(frame, e, 14), T(frame, e, 15), Str(""));
             if (Eq(G(mystery_end_choice), 1))
                 kv_mysteries::Page(frame, 0, 44, 5, T(frame, e, 16), T(frame, e, 17), caption, Str(""));
             if (Eq(G(mystery_end_choice), 2)) {
                 kv_mysteries::Page(frame, 0, 12, 5, Str(""), T(frame, e, 18), Str(""), Str(""));
                 Script(instance_create, 0, 0, kv_object::q005_household_END);
             }
}

KIV_EVENT(q005_household_endnormal, Draw_0) {
    Script(palette_basic);
    Line(1); Script(endcard_draw);
    Line(2); if (Eq(Self(teraz), 0) && Eq(Self(thing_pressed), Str("option1"))) {
                 kv_mysteries::Acknowledge(frame);
                 Call(instance_destroy);
                 kv_mysteries::MusicGain(frame, 1);
                 Script(instance_create, 0, 0, kv_object::q005_household_END);
                 Script(new_card);
             }
}
