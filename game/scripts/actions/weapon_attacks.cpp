// The attack with the equipped weapon, its strong form and the preparation
// of the next strike.
#include "game/scripts/actions/Actions.h"

namespace kv_actions {

// "ATK" and "S.ATK": one roll against the weapon's chance, the weapon's
// way of striking drawn on a miss too; a hit runs the follow-up, adds the
// damage up (the strong form takes one and a half times the weapon's damage,
// floored), spends the preparation's bonus, tells the blow and takes the
// damage and the weakness point from the target. The boost is spent either
// way.
void WeaponAttack(kiv::Frame& frame, bool strong) {
    Line(10); Self(attacked_this_turn) = 1;
    Line(11); kiv::Value chance = G(item_eq_basechance) - Self(enemy_power) + 10 * G(level).get() +
                                  Self(modifier_attack) - 10 * G(status_panic).get() -
                                  10 * G(dodo_effect)[1].real() + Self(boost_chance);
              HitRoll(frame, chance);
    Line(12); Self(iu) = Call(choose, 1, 2);
    Line(13); if (Eq(Self(rolled), 1)) {
                  Target target = AttackTarget(frame);
                  kiv::Value target_name = TargetName(frame, target);
    Line(14);     Script(miniaction_whenattack);
    Line(15);     Self(extra_damage).set(1, Ne(G(item_eq_firearm)[0], 0) && Gt(G(upgrade_cqctraining), 0) ? 1 : 0);
    Line(16);     kiv::Value weapon = G(item_eq_damage) * Self(desp_mod);
                  if (strong) weapon = Call(floor, G(item_eq_damage) * 1.5 * Self(desp_mod).get());
                  kiv::Value damage = weapon - G(status_cutarmsinew) - G(status_tornmuscle) + G(ally_ryoko) +
                                      Self(extra_damage)[0] + Self(extra_damage)[1] + Self(extra_damage)[2] +
                                      Self(extra_damage)[3];
    Line(17);     if (Gt(Self(extra_damage)[2], 0)) Self(extra_damage).set(2, 0);
    Line(18);     if (Lt(damage, 1)) damage = 1;
    Line(19);     int weak = Weak(frame);
    Line(20);     kiv::Value kind = G(item_eq_attack)[Self(iu).get().int32()];
                  if (Eq(kind, Str("SLASH"))) Effect(frame, kv_object::oeff_combatslash);
                  LogStrike(frame, kind, target_name, damage + weak);
    Line(21);     Self(modifier_attack) = 0;
    Line(22);     Effect(frame, kv_object::o_splatter);
    Line(23);     Hurt(frame, target, damage);
                  if (weak == 1) {
                      if (Eq(Self(custom), false) && Eq(Self(weakness_learn), false)) {
                          LogRow(frame, 273);
                          Self(weakness_learn) = true;
                      }
                      Hurt(frame, target, 1);
                  }
    Line(24);     Sound(frame, 27);
              } else {
    Line(25);     Missed(frame);
              }
    Line(26); Self(boost_chance) = 0;
}

// "PREP": the next strikes cannot miss while the rest of their chance is
// not below zero, and with the perk the next weapon hit deals 2 more.
void Prepare(kiv::Frame& frame) {
    Line(30); Self(prepared) = true;
    Line(31); Self(modifier_attack) = 100;
    Line(32); if (Eq(G(upgrade_swingandhit), 1)) Self(extra_damage).set(2, 2);
    Line(33); Script(log, Of(kv_object::_transl, combat_new).get()[20]);
    Line(34); Sound(frame, 41);
}

}  // namespace kv_actions
