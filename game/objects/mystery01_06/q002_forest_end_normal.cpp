// q002_forest_end_normal: the forest mystery's solution card, found at the
// end of the forest search (the search already closed the map). Page 0
// takes the tapes and leaves (ending 0) or goes on; page 1 leaves empty-
// handed (ending 1) or, with a can of acid, burns the thing and takes the
// tapes (ending 2). Every ending silences the mystery music.
#include "game/scripts/mystery/MysteryCards.h"

using kv_mysteries::T;

namespace {

void Close(kiv::Frame& frame) {
    Call(instance_destroy);
    Script(instance_create, 0, 0, kv_object::q002_forest_END);
}

}  // namespace

KIV_EVENT(q002_forest_end_normal, Create_0) {
    const VariableRef& e = kv_self::trn_mystery02_ending;
    Line(1); kv_mysteries::MusicGain(frame, 0.5);
    Line(2); Self(freq) = 0.5;
             Self(amp_mix) = 0;
             Self(card_pack) = Str("zovar");
             Self(special) = 0;
    Line(3); kv_mysteries::Page(frame, 0, 5, 4, T(frame, e, 0), T(frame, e, 1), T(frame, e, 2), T(frame, e, 3));
    Line(4); bool acid = Gt(G(item_canofacid), 0);
             kv_mysteries::Page(frame, 1, 10, acid ? 4 : 5, T(frame, e, 4), T(frame, e, 5), T(frame, e, 6),
                                acid ? T(frame, e, 7) : kiv::Value(Str("")));
    Line(5); Self(choice) = 1;
             Self(teraz) = 0;
             Script(new_card);
             Self(hh) = 0;
             Self(death) = 0;
             Self(thing_pressed) = Str("");
}

KIV_EVENT(q002_forest_end_normal, Step_0) {
    Line(1); kv_mysteries::SettleWave(frame);
}

KIV_EVENT(q002_forest_end_normal, Draw_0) {
    Script(palette_basic);
    Line(1); Script(endcard_draw);
    Line(2); if (Eq(Self(teraz), 0) && Eq(Self(thing_pressed), Str("option1"))) {
                 kv_mysteries::Acknowledge(frame);
                 G(mystery_end_choice) = 0;
                 Call(instance_destroy);
                 Script(newcard_item, kv_object::itm_040_foresttapes);
                 Script(instance_create, 0, 0, kv_object::q002_forest_END);
                 kv_mysteries::MusicGain(frame, 0);
                 Script(new_card);
             }
    Line(3); if (Eq(Self(teraz), 0) && Eq(Self(thing_pressed), Str("option2"))) {
                 kv_mysteries::TurnPage(frame, 1, kv_mysteries::kKeepChoice, kv_object::o_curtain_big);
                 Script(new_card);
             }
    Line(4); if (Eq(Self(teraz), 1) && Eq(Self(thing_pressed), Str("option1"))) {
                 kv_mysteries::Acknowledge(frame);
                 G(mystery_end_choice) = 1;
                 kv_mysteries::MusicGain(frame, 0);
                 Close(frame);
                 Script(new_card);
             }
    Line(5); if (Eq(Self(teraz), 1) && Eq(Self(thing_pressed), Str("option2"))) {
                 kv_mysteries::Acknowledge(frame);
                 G(mystery_end_choice) = 2;
                 Script(newcard_item, kv_object::itm_040_foresttapes);
                 kv_mysteries::TakeItem(frame, kv_text::TranslElement(frame, kv_self::trnsl_canofacid.id, 0));
                 kv_mysteries::MusicGain(frame, 0);
                 Close(frame);
                 Script(new_card);
             }
    Line(6); Script(draw_cardpack_end);
}
