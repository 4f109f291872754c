// combat_allydistract(): one of the player's allies draws the enemy's eye.
// Seventy draws in 101 succeed: the fight's time factor for distraction
// drops by a tenth and the four move categories are priced again with it,
// and the first listed ally on the side panel is named. Otherwise the blood
// splats and that ally is killed, which may bring an achievement and, under
// the ritual, a stat. With no ally left only the refusal is logged.
#include "game/scripts/specialmoves/SpecialMoves.h"

namespace {

// Who can distract: cards 01 to 12, 19 to 22 and 26 to 29, then the
// six students.
void DistractorNames(kiv::Frame& frame, const kiv::Value& list) {
    kv_moves::AddAllyNames(frame, list,
                           {&kv_self::ally01, &kv_self::ally02, &kv_self::ally03, &kv_self::ally04, &kv_self::ally05,
                            &kv_self::ally06, &kv_self::ally07, &kv_self::ally08, &kv_self::ally09, &kv_self::ally10,
                            &kv_self::ally11, &kv_self::ally12, &kv_self::ally19, &kv_self::ally20, &kv_self::ally21,
                            &kv_self::ally22, &kv_self::ally26, &kv_self::ally27, &kv_self::ally28, &kv_self::ally29});
    kv_moves::AddStudentNames(frame, list);
}

}  // namespace

KIV_SCRIPT(combat_allydistract) {
    Line(1); if (Le(G(allies), 0)) {
                 kv_moves::LogRow(frame, 172);
                 return result;
             }
    Line(2); kiv::Value enemy = Call(string, Self(enemy_name));
             kiv::Value verb = kv_moves::CombatRow(frame, 169);
             kiv::Value sep = kv_moves::WordSeparator(frame);
             kiv::Value success = sep + verb + sep + enemy + G(ouioui);
    Line(3); Self(target) = 1;
    Line(4); Self(mini_roll) = Call(irandom, 100);
    Line(5); if (Lt(Self(mini_roll), 70)) {
                 kv_moves::Effect(frame, kv_object::o_curtain_white);
                 Self(mod_allydistract) -= 0.1;
                 auto price = [&](const kiv::Value& category) {
                     return Self(timemod_general) * category * Self(timemod_fame) * Self(mod_allydistract);
                 };
                 Self(action_offensive) = price(Self(timemod_offensive));
                 Self(action_defensive) = price(Self(timemod_defensive));
                 Self(action_spiritual) = price(Self(timemod_spiritual));
                 Self(action_support) = price(Self(timemod_support));
                 Self(minilist) = Call(ds_list_create);
                 DistractorNames(frame, Self(minilist));
                 kv_moves::AllySearch(frame, [&](const kiv::Value&) {
                     if (Ne(G(language), 1)) Script(log, Self(spell_name) + success + Str("!"));
                     else Script(log, Self(spell_name) + Str("は") + enemy + Str("を引きつけた"));
                 });
             }
    Line(6); if (Ge(Self(mini_roll), 70)) {
                 kv_moves::Effect(frame, kv_object::o_effect_bloodsplat);
                 Self(minilist) = Call(ds_list_create);
                 DistractorNames(frame, Self(minilist));
                 kv_moves::AllySearch(frame, [&](const kiv::Value& caller) {
                     if (Ne(G(language), 1))
                         Script(log, Self(spell_name) + sep + kv_moves::CombatRow(frame, 170) + sep + enemy + sep +
                                         kv_moves::CombatRow(frame, 171));
                     else
                         Script(log, Self(spell_name) + Str("は") + enemy +
                                         Str("を引きつけようとしたしかし、殺されてしまった！!"));
                     Call(instance_destroy);
                     Of(caller, target) = 0;
                     if (Eq(G(achiev)[3][5], Str(""))) Script(achievement_unlock, 3, 5);
                     if (Eq(G(ritual_knpha), 1)) kv_moves::RitualReward(frame);
                 });
             }
    return result;
}
