// combat_action_ally(name): the moves of the player's allies. "ALLY ATK":
// they strike together; "DISTR": one of them draws the enemy's eye, or dies
// trying; "SACRIFICE": the player kills one on the altar and the fight ends
// with no reward. Only the number of allies sets the attack's damage; the
// ally who acts in the other two is the first listed one on the side panel.
#include "game/scripts/specialmoves/SpecialMoves.h"
#include "game/scripts/text/TranslText.h"

namespace {

using namespace kv_moves;

// The blow rolls to hit as the player's own attacks do; a hit takes twice
// the ally count, less one ally half the time (never under 1), from the
// enemy the attacks aim at, and one of four calls follows the player's name.
// The boost is spent hit or miss; a preparation waits for the weapon.
void AllyAttack(kiv::Frame& frame) {
    Line(2); Self(attacked_this_turn) = 1;
    Line(3); kiv::Value chance = kiv::Value(70) - Self(enemy_power) + Self(my_exp_bonus) + kiv::Value(10) * G(level) -
                                 kiv::Value(10) * G(status_panic) - kiv::Value(10) * G(dodo_effect)[1] +
                                 Self(boost_chance) + Self(modifier_attack);
             kv_actions::HitRoll(frame, chance);
    Line(4); if (Eq(Self(rolled), 1)) {
                 kiv::Value n = (G(allies) - Call(choose, 0, 1)) * kiv::Value(2);
                 if (Lt(n, 1)) n = 1;
                 Self(iu) = Call(choose, Str("a"), Str("b"), Str("c"), Str("d"));
                 kiv::Value call;
                 if (Eq(Self(iu), Str("a"))) call = TranslArray(dec_misc)[19];
                 else if (Eq(Self(iu), Str("b"))) call = TranslArray(dec_misc)[20];
                 else if (Eq(Self(iu), Str("c"))) call = TranslArray(dec_misc)[21];
                 else call = TranslArray(dec_misc)[22];
                 kiv::Value word = CombatRow(frame, 199);
                 if (Ne(G(language), 1))
                     Script(log, G(character_name) + Str(": ") + call + Str(" (-") + Call(string, n) + Str(" ") + word + Str(")"));
                 else
                     Script(log, G(character_name) + Str(": ") + call + Str(" (") + word + Str(" -") + Call(string, n) + Str(")"));
                 Effect(frame, kv_object::o_splatter);
                 kv_actions::Hurt(frame, kv_actions::AttackTarget(frame), n);
                 Sound(frame, 38);
             }
    Line(5); if (Eq(Self(rolled), 0)) kv_actions::Missed(frame);
    Line(6); Self(boost_chance) = 0;
}

// Seventy draws in 101 succeed: the fight's time factor for distraction
// drops by a tenth, the four move categories are priced again with it and
// the ally is named. Otherwise the blood splats and the ally is killed,
// which may bring an achievement and, under the ritual, a stat. With no ally
// left only the refusal is logged.
void Distract(kiv::Frame& frame) {
    Line(11); if (Le(G(allies), 0)) {
                  LogRow(frame, 172);
                  return;
              }
    Line(12); kiv::Value enemy = Call(string, Self(enemy_name));
              kiv::Value verb = CombatRow(frame, 169);
              kiv::Value sep = WordSeparator(frame);
              kiv::Value success = sep + verb + sep + enemy + G(ouioui);
    Line(13); Self(target) = 1;
    Line(14); Self(mini_roll) = Call(irandom, 100);
    // Who can distract: cards 01 to 12, 19 to 22 and 26 to 29, then the
    // six students.
    auto candidates = [&]() {
        AllyList(frame, {&kv_self::ally01, &kv_self::ally02, &kv_self::ally03, &kv_self::ally04, &kv_self::ally05,
                         &kv_self::ally06, &kv_self::ally07, &kv_self::ally08, &kv_self::ally09, &kv_self::ally10,
                         &kv_self::ally11, &kv_self::ally12, &kv_self::ally19, &kv_self::ally20, &kv_self::ally21,
                         &kv_self::ally22, &kv_self::ally26, &kv_self::ally27, &kv_self::ally28, &kv_self::ally29});
    };
    Line(15); if (Lt(Self(mini_roll), 70)) {
                  Effect(frame, kv_object::o_curtain_white);
                  Self(mod_allydistract) -= 0.1;
                  auto price = [&](const kiv::Value& category) {
                      return Self(timemod_general) * category * Self(timemod_fame) * Self(mod_allydistract);
                  };
                  Self(action_offensive) = price(Self(timemod_offensive));
                  Self(action_defensive) = price(Self(timemod_defensive));
                  Self(action_spiritual) = price(Self(timemod_spiritual));
                  Self(action_support) = price(Self(timemod_support));
                  candidates();
                  AllySearch(frame, [&](const kiv::Value&) {
                      if (Ne(G(language), 1)) Script(log, Self(spell_name) + success + Str("!"));
                      else Script(log, Self(spell_name) + Str("は") + enemy + Str("を引きつけた"));
                  });
              }
    Line(16); if (Ge(Self(mini_roll), 70)) {
                  Effect(frame, kv_object::o_effect_bloodsplat);
                  candidates();
                  AllySearch(frame, [&](const kiv::Value& caller) {
                      if (Ne(G(language), 1))
                          Script(log, Self(spell_name) + sep + CombatRow(frame, 170) + sep + enemy + sep + CombatRow(frame, 171));
                      else
                          Script(log, Self(spell_name) + Str("は") + enemy + Str("を引きつけようとしたしかし、殺されてしまった！!"));
                      Call(instance_destroy);
                      Of(caller, target) = 0;
                      if (Eq(G(achiev)[3][5], Str(""))) Script(achievement_unlock, 3, 5);
                      if (Eq(G(ritual_knpha), 1)) RitualReward(frame);
                  });
              }
}

// The reason is paid first, whoever is found; the first listed ally dies;
// the ritual may give a stat and the ritual dagger an achievement; then the
// fight is over.
void Sacrifice(kiv::Frame& frame) {
    Line(21); Self(target) = 1;
    Line(22); Effect(frame, kv_object::o_effect_bloodsplat);
    Line(23); kiv::Value before = CombatRow(frame, 173);
              kiv::Value after = CombatRow(frame, 174);
              kiv::Value sep = WordSeparator(frame);
    // Who can be sacrificed: cards 01 to 06, 24, 07 to 12, 19 to 22 and 26
    // to 29, then the six students.
    Line(24); AllyList(frame, {&kv_self::ally01, &kv_self::ally02, &kv_self::ally03, &kv_self::ally04, &kv_self::ally05,
                               &kv_self::ally06, &kv_self::ally24, &kv_self::ally07, &kv_self::ally08, &kv_self::ally09,
                               &kv_self::ally10, &kv_self::ally11, &kv_self::ally12, &kv_self::ally19, &kv_self::ally20,
                               &kv_self::ally21, &kv_self::ally22, &kv_self::ally26, &kv_self::ally27, &kv_self::ally28,
                               &kv_self::ally29});
    Line(25); Script(event_reason_loss, 3);
    Line(26); AllySearch(frame, [&](const kiv::Value&) {
                  if (Ne(G(language), 1)) Script(log, before + sep + Self(spell_name) + sep + after);
                  else Script(log, Self(spell_name) + Str("を祭壇の上へと投げ飛ばし、胸を目がけて突き刺す！(理性-3)"));
                  Call(instance_destroy);
              });
    Line(27); G(mystery_end_choice) = 0;
    Line(28); if (Eq(G(ritual_knpha), 1)) RitualReward(frame);
    Line(29); if (kv_text::IsItem(frame, G(item_eq_name), kv_self::trnsl_ritualdagger.id) && Eq(G(achiev)[3][2], Str("")))
                  Script(achievement_unlock, 3, 2);
    Line(30); StoryWin(frame);
}

}  // namespace

KIV_SCRIPT(combat_action_ally) {
    Line(1); kv_moves::RunMove(frame, Arg(0), {{"ALLY ATK", AllyAttack}, {"DISTR", Distract}, {"SACRIFICE", Sacrifice}});
    return result;
}
