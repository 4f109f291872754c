// small_card_letgo(): the "letgo" action of ally cards: the ally leaves,
// three of them with a parting effect of their own, the parting-gift perk
// raises one stat at random, and card and list entry are gone. A paranoid
// player's parting mirrors the "kill" action.
#include "game/scripts/cardactions/CardActions.h"

KIV_SCRIPT(small_card_letgo) {
    Line(1); if (Eq(G(status_paranoia), 0)) {
    Line(2);     kiv::Value name = Self(spell_name);
    Line(3);     Script(log, Call(string, Self(spell_name)) + Str(" ") + Call(string, Of(kv_object::_transl, ally00)[1]));
    Line(4);     if (Eq(Of(kv_object::_transl, ally06)[0], Self(spell_name))) {
    Line(5);         Self(temp_fund) = G(funds);
    Line(6);         G(funds) = Self(temp_fund).get() * kiv::Value(2);
    Line(7);         Script(log, Call(string, Self(spell_name)) + Str(" ") + Of(kv_object::_transl, e00_text)[7] +
                                     Str(" (") + Call(string, Self(temp_fund)) + Str(" -> ") +
                                     Call(string, Self(temp_fund).get() * kiv::Value(2)) + Str(")"));
                 }
    Line(8);     if (Eq(Of(kv_object::_transl, ally07)[0], Self(spell_name))) {
                     Script(log, Of(kv_object::_transl, ally07)[4]);
    Line(9);         Script(event_reason_loss, 5);
    Line(10);        Script(doom_add, -10);
                 }
    Line(11);    if (Eq(Of(kv_object::_transl, ally04)[0], Self(spell_name))) {
                     Script(log, Of(kv_object::_transl, ally04)[4]);
    Line(12);        Script(newcard_spell);
                     Script(newcard_spell);
                 }
    Line(13);    if (Gt(G(upgrade_partinggift), 0)) {
    Line(14);        Self(asdf) = Call(choose, Str("str"), Str("per"), Str("dex"), Str("knw"), Str("cha"));
    Line(15);        if (Eq(Self(asdf), Str("str"))) G(strength) += 1;
                     else if (Eq(Self(asdf), Str("per"))) G(perception) += 1;
                     else if (Eq(Self(asdf), Str("dex"))) G(dexterity) += 1;
                     else if (Eq(Self(asdf), Str("knw"))) G(knowledge) += 1;
                     else if (Eq(Self(asdf), Str("cha"))) G(charisma) += 1;
    Line(16);        Script(log, Call(string, name) + Str(" ") + Call(string, Of(kv_object::_transl, ally00)[0]));
                 }
             }
    Line(17); if (Eq(G(status_paranoia), 1)) {
                  Script(log, Of(kv_object::_transl, e00_text)[5] + Str(" ") + Call(string, Self(spell_name)) + Str(" ") +
                                  Of(kv_object::_transl, e00_text)[6]);
    Line(18);     if (Eq(G(achiev)[2][5], Str(""))) Script(achievement_unlock, 2, 5);
    Line(19);     Script(event_reason_loss, -1);
              }
    Line(20); kv_cardactions::DestroyEntry(frame);
              Call(instance_destroy);
    return result;
}
