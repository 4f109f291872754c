// The strikes without a weapon, the kick and the bite, and the improvised
// weapon picked up in a fight.
#include "game/ProgressTokens.h"
#include "game/scripts/actions/Actions.h"

namespace kv_actions {

namespace {

// The chance of a strike without a weapon: neither the weapon, the level nor
// the enemy's power counts.
kiv::Value UnarmedChance(kiv::Frame& frame) {
    return 80 - 10 * G(status_panic).get() - 10 * G(dodo_effect)[1].real() + Self(modifier_attack) +
           Self(boost_chance);
}

}  // namespace

// "KICK": the aimed strike, told as a punch or a kick; a blow of 10 or more
// earns its achievement once.
void Kick(kiv::Frame& frame) {
    Line(40); Self(attacked_this_turn) = 1;
    Line(41); HitRoll(frame, UnarmedChance(frame));
    Line(42); if (Eq(Self(rolled), 1)) {
                  Target target = AttackTarget(frame);
                  kiv::Value target_name = TargetName(frame, target);
    Line(43);     Script(miniaction_whenattack);
    Line(44);     kiv::Value damage = 2 * Self(desp_mod).get() + G(ally_junko) - G(status_cutarmsinew) -
                                      G(status_tornmuscle) + Self(extra_damage)[0] + 2 * G(dodo_effect)[5].real();
    Line(45);     if (Lt(damage, 1)) damage = 1;
    Line(46);     Self(iu) = Call(choose, Str("PUNCH"), Str("KICK"));
    Line(47);     LogStrike(frame, Self(iu), target_name, damage);
    Line(48);     Effect(frame, kv_object::o_splatter);
    Line(49);     Hurt(frame, target, damage);
    Line(50);     if (Gt(damage, 9) && Eq(G(achiev)[2][0], Str(""))) Script(achievement_unlock, 2, 0);
    Line(51);     Sound(frame, 27);
              } else {
    Line(52);     Missed(frame);
              }
    Line(53); Self(boost_chance) = 0;
}

// "TEETH": the bite, always at the first enemy, told the same way in every
// language; its damage has no floor.
void Bite(kiv::Frame& frame) {
    Line(60); Self(attacked_this_turn) = 1;
    Line(61); HitRoll(frame, UnarmedChance(frame));
    Line(62); if (Eq(Self(rolled), 1)) {
    Line(63);     Script(miniaction_whenattack);
    Line(64);     Self(temp_attack) = Self(extra_damage)[0] + 3 * Self(desp_mod).get() + G(ally_junko) -
                                      G(status_cutarmsinew) - G(status_tornmuscle);
    Line(65);     Self(iu) = Call(choose, Str("BITE"));
    Line(66);     Script(log, Of(kv_object::_transl, combat_new).get()[29] + Str(" ") + Self(enemy_name) + Str("! (-") +
                                  Call(string, Self(temp_attack)) + Str(" ") + CombatRow(frame, 199) + Str(")"));
    Line(67);     Effect(frame, kv_object::o_splatter);
    Line(68);     Self(enemy_health) -= Self(temp_attack);
    Line(69);     Sound(frame, 27);
              } else {
    Line(70);     Missed(frame);
              }
    Line(71); Self(boost_chance) = 0;
}

// "IMPROV": no strike: a wooden stick or a broken bottle, and with quick
// hands an empty bottle too, or a brick or an empty bottle once the
// achievement of improvised weapons was earned in an earlier run.
void Improvise(kiv::Frame& frame) {
    Line(80); if (Eq(G(combat_tutorial), 0)) G(combat_tutorial) = 1;
    Line(81); Sound(frame, 27);
    Line(82); Effect(frame, kv_object::o_curtain_event);
    Line(83); LogRow(frame, 202);
    Line(84); Script(newcard_item, Call(choose, kv_object::itm_063_woodenstick, kv_object::itm_069_brokenbottle));
    Line(85); if (Gt(G(upgrade_fasthands), 0)) {
                  if (Eq(G(achiev)[4][7], kiv::Value(kv_token::kAchiev[4][7])))
                      Script(newcard_item, Call(choose, kv_object::itm_119_brick, kv_object::itm_035_emptybottle));
                  else
                      Script(newcard_item, kv_object::itm_035_emptybottle);
              }
}

}  // namespace kv_actions
