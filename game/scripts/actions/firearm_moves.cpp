// The firearm's shot and the camera's flash.
#include "game/scripts/actions/Actions.h"

namespace kv_actions {

// "FIRE": a round spent, a roll with the combat skill's bonus and 10 points
// less, the first enemy hit for the gun's own damage; the first shot of the
// run deafens the player (an injury and every move slower for the fight).
void Fire(kiv::Frame& frame) {
    Line(140); if (Le(G(ammo), 0)) {
                   Script(log, TranslArray(trnsl_policerevolver)[4]);
               } else {
    Line(141);     G(ammo) -= 1;
                   Self(attacked_this_turn) = 1;
    Line(142);     kiv::Value chance = G(item_eq_basechance) - Self(enemy_power) + Self(my_exp_bonus) +
                                       10 * G(level).get() - 10 - 10 * G(status_panic).get() -
                                       10 * G(dodo_effect)[1].real() + Self(boost_chance) + Self(modifier_attack);
                   HitRoll(frame, chance);
    Line(143);     if (Eq(Self(rolled), 1)) {
                       Script(miniaction_whenattack);
                       Effect(frame, kv_object::o_curtain_white);
                       Script(log, Of(kv_object::_transl, combat).get()[7] + Str(" ") + Self(enemy_name) + Str("!"));
                       Effect(frame, kv_object::o_splatter);
                       Self(enemy_health) -= G(item_eq_firearm)[1] + Self(extra_damage)[0] + Self(combatmod_blessedshell);
                       Sound(frame, 27);
                   } else {
    Line(144);         Missed(frame);
                   }
    Line(145);     if (Eq(G(status_ringingears), 0)) {
                       LogRow(frame, 193);
                       Script(newcard_injury, kv_object::stat_041_ringingears);
                       Self(action_offensive) *= 1.2;
                       Self(action_defensive) *= 1.2;
                       Self(action_spiritual) *= 1.2;
                       Self(action_support) *= 1.2;
                   }
               }
    Line(146); Self(boost_chance) = 0;
}

// "FLASH": the enemy is weaker for the rest of the fight and the player
// dodges this turn's blow as with "DODGE".
void Flash(kiv::Frame& frame) {
    Line(150); Self(enemy_power) -= 10;
    Line(151); Self(move_dodge) = 1;
    Line(152); Effect(frame, kv_object::o_curtain_white);
    Line(153); Script(log, TranslArray(trnsl_camera)[4]);
}

}  // namespace kv_actions
