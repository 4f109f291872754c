// q001_janitor_end_normal: the janitor mystery's solution card on timeline
// 0. Page 0 offers the fight with the janitor and, with the status that
// lets the player see through him, a second road: two more pages and the
// closing object with outcome 3. Its step is the closing card base's.
#include "game/scripts/mystery/MysteryCards.h"

using kv_mysteries::T;

KIV_EVENT(q001_janitor_end_normal, Create_0) {
    const VariableRef& e = kv_self::trn_mystery01_end_normal;
    Line(1); kiv::Value caption = Script(scrScript, 12, G(LOC_ui));
    Line(2); kv_mysteries::MusicGain(frame, 0.5);
    Line(3); Script(endcard_init, Str("zovar"));
    Line(4); bool sees = Gt(G(status_insmasulook), 0);
             kv_mysteries::Page(frame, 0, 3, sees ? 4 : 5, T(frame, e, 0), T(frame, e, 1), T(frame, e, 2), sees ? T(frame, e, 3) : kiv::Value(Str("")));
    Line(5); kv_mysteries::Page(frame, 1, 37, 5, T(frame, e, 4), T(frame, e, 5), caption, Str(""));
    Line(6); kv_mysteries::Page(frame, 2, 36, 5, T(frame, e, 6), T(frame, e, 7), T(frame, e, 8), Str(""));
}

KIV_EVENT(q001_janitor_end_normal, Draw_0) {
    Script(palette_basic);
    Line(1); Script(endcard_draw);
    Line(2); if (Eq(Self(teraz), 0) && Eq(Self(thing_pressed), Str("option1"))) {
                 kv_mysteries::Fight(frame, 0, kv_object::nenm_015_janitorboss);
             }
    Line(3); if (Eq(Self(teraz), 0) && Eq(Self(thing_pressed), Str("option2"))) {
                 kv_mysteries::TurnPage(frame, 1, 3, kv_object::o_curtain_white);
                 Script(new_card);
             }
    Line(4); if (Eq(Self(teraz), 1) && Eq(Self(thing_pressed), Str("option1"))) {
                 kv_mysteries::TurnPage(frame, 2, 3, kv_object::o_curtain_white, true);
                 Script(new_card);
             }
    Line(5); if (Eq(Self(teraz), 2) && Eq(Self(thing_pressed), Str("option1"))) {
                 kv_mysteries::CloseCard(frame, 3, kv_object::q001_janitor_END);
             }
}
