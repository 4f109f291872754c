// q004_coma_end_normal: the coma mystery's solution card. Page 0 wakes the
// sleeper the hard way (page 1, then the closing object and 3 reason) or,
// with the Dust of Seeing, which it uses up, sees the dream's eater (page
// 2, then the fight). Its step is the closing card base's.
#include "game/scripts/mystery/MysteryCards.h"

using kv_mysteries::T;

KIV_EVENT(q004_coma_end_normal, Create_0) {
    const VariableRef& e = kv_self::trn_mystery04_ending;
    Line(1); kiv::Value caption = Script(scrScript, 12, G(LOC_ui));
    Line(2); kv_mysteries::MusicGain(frame, 0.5);
    Line(3); Script(endcard_init, Str("zovar"));
    Line(4); kv_mysteries::Page(frame, 0, 13, 4, T(frame, e, 0), T(frame, e, 1), T(frame, e, 2), T(frame, e, 3));
    Line(5); if (Le(G(item_dustofseeing), 0)) Self(quest_back).set(0, 5);
    Line(6); kv_mysteries::Page(frame, 1, 13, 5, Self(quest_name)[0], T(frame, e, 4), caption, Str(""));
    Line(7); kv_mysteries::Page(frame, 2, 7, 5, Self(quest_name)[0], T(frame, e, 5), T(frame, e, 6), Str(""));
}

KIV_EVENT(q004_coma_end_normal, Draw_0) {
    Script(palette_basic);
    Line(1); Script(endcard_draw);
    Line(2); if (Eq(Self(teraz), 0)) {
                 if (Eq(Self(thing_pressed), Str("option1"))) {
                     kv_mysteries::TurnPage(frame, 1, 0, kv_object::o_curtain_big);
                     Script(new_card);
                 }
                 if (Eq(Self(thing_pressed), Str("option2"))) {
                     kv_mysteries::TurnPage(frame, 2, 0, kv_object::o_curtain_white);
                     kv_mysteries::TakeItem(frame, kv_text::TranslElement(frame, kv_self::trnsl_dustofseeing.id, 0));
                     Script(new_card);
                 }
             }
    Line(3); if (Eq(Self(teraz), 1) && Eq(Self(thing_pressed), Str("option1"))) {
                 kv_mysteries::CloseCard(frame, 0, kv_object::q004_coma_END);
                 Script(event_reason_loss, 3);
             }
    Line(4); if (Eq(Self(teraz), 2) && Eq(Self(thing_pressed), Str("option1"))) {
                 kv_mysteries::Acknowledge(frame);
                 G(mystery_end_choice) = 1;
                 kv_mysteries::MusicGain(frame, 1);
                 Call(instance_destroy);
                 Script(instance_create, 0, 0, kv_object::nenm_018_dreamdevourer);
                 Script(new_card);
             }
}
