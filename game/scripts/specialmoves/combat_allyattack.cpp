// combat_allyattack(): the allies strike together. The blow rolls to hit as
// the player's own attacks do; a hit takes twice the ally count, less one
// ally half the time (never under 1), from the enemy the attacks aim at, and
// one of four attack texts opens with the player's name. The boost is spent
// hit or miss; a preparation is kept for the next weapon blow.
#include "game/scripts/specialmoves/SpecialMoves.h"

KIV_SCRIPT(combat_allyattack) {
    Line(1); Self(attacked_this_turn) = 1;
    Line(2); Self(roll) = Call(random, 100);
             kiv::Value chance = kiv::Value(70) - Self(enemy_power) + Self(my_exp_bonus) + kiv::Value(10) * G(level) -
                                 kiv::Value(10) * G(status_panic) - kiv::Value(10) * G(dodo_effect)[1] +
                                 Self(boost_chance) + Self(modifier_attack);
             Self(rolled) = Le(Self(roll), chance) ? 1 : 0;
    Line(3); if (Eq(Self(rolled), 1)) {
                 kiv::Value n = (G(allies) - Call(choose, 0, 1)) * kiv::Value(2);
                 if (Lt(n, 1)) n = 1;
                 Self(iu) = Call(choose, Str("a"), Str("b"), Str("c"), Str("d"));
                 kiv::Value text;
                 if (Eq(Self(iu), Str("a"))) text = TranslArray(dec_misc)[19];
                 else if (Eq(Self(iu), Str("b"))) text = TranslArray(dec_misc)[20];
                 else if (Eq(Self(iu), Str("c"))) text = TranslArray(dec_misc)[21];
                 else text = TranslArray(dec_misc)[22];
                 kiv::Value word = kv_moves::CombatRow(frame, 199);
                 if (Ne(G(language), 1))
                     Script(log, G(character_name) + Str(": ") + text + Str(" (-") + Call(string, n) + Str(" ") + word + Str(")"));
                 else
                     Script(log, G(character_name) + Str(": ") + text + Str(" (") + word + Str(" -") + Call(string, n) + Str(")"));
                 kv_moves::Effect(frame, kv_object::o_splatter);
                 if (!Eq(Self(second_enemy), true) || Eq(Self(second_target), 0)) Self(enemy_health) -= n;
                 else if (Eq(Self(second_target), 1)) Self(s_enemy_health) -= n;
                 kv_moves::Sound(frame, 38);
             }
    Line(4); if (Eq(Self(rolled), 0)) {
                 Script(log, TranslArray(combat_new)[19]);
                 kv_moves::Sound(frame, 41);
             }
    Line(5); Self(boost_chance) = 0;
    return result;
}
