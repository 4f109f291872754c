// q001_janitor_endhalloween: the janitor mystery's solution card on
// timeline 1. Page 0 offers the fight or the epilogue; the epilogue asks
// for 4 doom or, with an ally at hand, for an ally and 2 reason; both roads
// close the mystery with outcome 4.
#include "game/scripts/mystery/MysteryCards.h"

using kv_mysteries::T;

namespace {

// The allies who can be given up, by their side-panel names, in the order
// they are looked for: the numbered allies, then the six generated ones.
kiv::Value Candidates(kiv::Frame& frame) {
    static const VariableRef* const kAllies[] = {
        &kv_self::ally01, &kv_self::ally02, &kv_self::ally03, &kv_self::ally04, &kv_self::ally05,
        &kv_self::ally06, &kv_self::ally07, &kv_self::ally08, &kv_self::ally09, &kv_self::ally10,
        &kv_self::ally11, &kv_self::ally19, &kv_self::ally25, &kv_self::ally26, &kv_self::ally27,
    };
    kiv::Value list = Call(ds_list_create);
    for (const VariableRef* ally : kAllies) Call(ds_list_add, list, T(frame, *ally, 0));
    kiv::Value base = Script(scrScript, 196, G(LOC_cha));
    for (const char* letter : {" A", " B", " C", " D", " E", " F"}) Call(ds_list_add, list, base + kiv::Value(letter));
    return list;
}

// The first side-panel entry met whose name is a candidate leaves, logged;
// the reason is taken whether or not one is found.
void Sacrifice(kiv::Frame& frame) {
    Line(20); Self(target) = 1;
              Script(instance_create, 0, 0, kv_object::o_effect_bloodsplat);
    Line(21); Self(minilist) = Candidates(frame);
    Line(22); Script(event_reason_loss, 2);
    Line(23); kiv::Value suffix = Str(" ") + T(frame, kv_self::trn_mystery01_end_normal, 34);
    Line(24); kiv::Value list = Self(minilist);
              QVObjectBase* card = frame.self;
              With(kv_object::o_perk_small) {
                  for (int k = 0; k <= 20; ++k) {
                      kiv::Value name = Call(ds_list_find_value, list, k);
                      if (Eq(Self(spell_name), name) && Eq(kiv::Var(card, kv_self::target.id), 1)) {
                          Script(log, name + suffix);
                          Call(instance_destroy);
                          kiv::Var(card, kv_self::target.id) = 0;
                          break;
                      }
                  }
              }
}

}  // namespace

KIV_EVENT(q001_janitor_endhalloween, Create_0) {
    const VariableRef& e = kv_self::trn_mystery01_end_normal;
    Line(1); kiv::Value caption = Script(scrScript, 12, G(LOC_ui));
    Line(2); kv_mysteries::MusicGain(frame, 0.5);
    Line(3); Script(endcard_init, Str("zovar"));
    Line(4); kv_mysteries::Page(frame, 0, 3, 4, T(frame, e, 0), T(frame, e, 1), T(frame, e, 2), T(frame, e, 19));
    // The sacrifice is offered while the player has any ally; Kana alone is
    // offered too, and giving her up costs the reason but removes nobody.
    Line(5); bool offered = Gt(G(allies), 0);
             kiv::Value text = Eq(G(ally_kana), 1) ? T(frame, e, 20) + Str("#") + T(frame, e, 24) : T(frame, e, 20);
             kv_mysteries::Page(frame, 1, 53, offered ? 4 : 5, T(frame, e, 23), text, T(frame, e, 21),
                                offered ? T(frame, e, 22) : kiv::Value(Str("")));
    Line(6); kv_mysteries::Page(frame, 2, 52, 5, T(frame, e, 26), T(frame, e, 25), T(frame, e, 8), Str(""));
    Line(7); kv_mysteries::Page(frame, 3, 54, 5, T(frame, e, 28), T(frame, e, 29), caption, Str(""));
}

KIV_EVENT(q001_janitor_endhalloween, Draw_0) {
    Script(palette_basic);
    Line(1); Script(endcard_draw);
    Line(2); if (Eq(Self(teraz), 0) && Eq(Self(thing_pressed), Str("option1"))) {
                 kv_mysteries::Fight(frame, 0, kv_object::nenm_015_janitorboss);
             }
    Line(3); if (Eq(Self(teraz), 0) && Eq(Self(thing_pressed), Str("option2"))) {
                 kv_mysteries::TurnPage(frame, 1, 4, kv_object::o_curtain_white);
                 Script(new_card);
             }
    Line(4); if (Eq(Self(teraz), 1) && Eq(Self(thing_pressed), Str("option1"))) {
                 kv_mysteries::TurnPage(frame, 3, 4, kv_object::o_curtain_white, true);
                 Script(doom_add, 4);
                 Script(new_card);
             }
    Line(5); if (Eq(Self(teraz), 1) && Eq(Self(thing_pressed), Str("option2"))) {
                 kv_mysteries::TurnPage(frame, 2, 4, kv_object::o_curtain_white, true);
                 Script(new_card);
                 Sacrifice(frame);
             }
    Line(6); if ((Eq(Self(teraz), 2) || Eq(Self(teraz), 3)) && Eq(Self(thing_pressed), Str("option1"))) {
                 kv_mysteries::CloseCard(frame, 4, kv_object::q001_janitor_END);
             }
}
