// newcombat_penalty(): the enemy's answer to the player's turn. A dodging
// move may avoid the blow; otherwise one of up to two enemies strikes, the
// blow is sized by the strong attack and the brace, costs stamina, reason,
// both or doom, passes the accessory, ritual and status modifiers, is logged
// and taken from the player, and is followed by the background's cards, the
// enemy's attack skill, one character's faith and a strong attack's card.
#include "game/kiv.h"
#include "game/scripts/combat/Combat.h"

KIV_SCRIPT(newcombat_penalty) {
    Line(1); bool witness = Eq(G(ritual_active), TranslArray(trnsl_witnesscurse)[4]);
    Line(2); Self(stamina_damage) = 0;
             Self(reason_damage) = 0;
             Self(doom_damage) = 0;
    // Five ones, four zeros and the perk counter: dodged half the time, six
    // times in ten with the perk.
    Line(3); if (Eq(Self(move_dodge), 1))
                 Self(unik) = Call(choose, 1, 0, 0, 0, 0, G(upgrade_swiftmaneuver), 1, 1, 1, 1);
    Line(4); if (Eq(Self(unik), 0)) {
        kiv::Value attacker = 0;
        Line(5); if (Gt(Self(s_enemy_health), 0) && Gt(Self(enemy_health), 0)) attacker = Call(choose, 0, 1);
                 else if (Gt(Self(s_enemy_health), 0) && Lt(Self(enemy_health), 1)) attacker = 1;
                 else attacker = 0;
        Line(6); Self(str_mod) = Eq(Self(enemy_strongattack), 1) ? 2 : 1;
                 if (Eq(Self(move_brace), 1)) Self(str_mod) = 0.5;
        Line(7); Self(penalty_mod) = Call(floor, Self(enemy_penalty)[attacker][0] * Self(str_mod).get());
                 if (Eq(Self(penalty_mod), 0)) Self(penalty_mod) = 1;
        Line(8); kiv::Value kind = Self(enemy_penalty)[attacker][1];
                 if (Eq(kind, Str("STA"))) {
                     Call(show_debug_message, Str("stamina damage"));
                     Self(stamina_damage) = Self(penalty_mod) * Self(enemy_damage_multi).get();
                 }
                 if (Eq(kind, Str("REA"))) Self(reason_damage) = Self(penalty_mod) * Self(enemy_damage_multi).get();
                 if (Eq(kind, Str("ALL"))) {
                     Self(stamina_damage) = Self(penalty_mod) * Self(enemy_damage_multi).get();
                     Self(reason_damage) = Self(penalty_mod) * Self(enemy_damage_multi).get();
                 }
                 if (Eq(kind, Str("DOOM"))) Self(doom_damage) = Self(penalty_mod) * Self(enemy_damage_multi).get();
        Line(9); Script(newcombat_damage_ext);
        Line(10); kiv::Value total = Self(reason_damage) + Self(stamina_damage).get() + Self(doom_damage).get();
                  if (Gt(total, 0)) Script(instance_create, 0, 0, kv_object::o_effect_bloodsplat);
        Line(11); if (Gt(G(upgrade_fastlearner), 0)) G(experience) += Call(abs, total);
        Line(12); if (Eq(Self(enemy_strongattack), 1)) {
                      Script(log, Self(monster_hit04));
                      Script(log, Self(monster_hit05));
                  } else if (!Self(second_enemy).get().truth()) {
                      Script(log, Call(choose, Self(monster_hit01), Self(monster_hit02), Self(monster_hit03)));
                  } else if (Eq(attacker, 0)) {
                      Script(log, Call(choose, Self(monster_hit01), Self(monster_hit02)));
                  } else {
                      Script(log, Self(monster_hit03));
                  }
        // Under the Witness Curse the stamina part is doom (by now it is 0:
        // the modifiers have already moved it).
        Line(13); Script(event_reason_loss, Self(reason_damage));
                  if (witness) Script(doom_add, Self(stamina_damage));
                  else Script(event_stamina_loss, Self(stamina_damage));
                  Script(doom_add, Self(doom_damage));
        Line(14); if (Eq(G(backstory), 1)) {
                      Self(temp_roll) = Call(choose, 0, 0, 0, 0, 1);
                      if (Eq(Self(temp_roll), 1)) Script(newcard_random, Str("injury"));
                  }
        Line(15); if (Eq(G(backstory), 5)) {
                      Self(temp_roll) = Call(choose, 0, 0, 0, 0, 1);
                      if (Eq(Self(temp_roll), 1)) Script(newcard_random, Str("curse"));
                  }
        Line(16); Script(newcombat_attack_skill);
        Line(17); if (Eq(G(char_portrait), 154) && Ne(total, 0)) G(ruza_faith) -= total;
        Line(18); if (Eq(Self(enemy_strongattack), 1) && Eq(Self(dealt_type), Str("injury")) && Eq(Self(move_brace), 0))
                      Script(newcard_injury, Self(dealt_status));
    } else if (Eq(Self(unik), 1)) {
        Line(19); Script(log, TranslArray(e00_text)[3]);
                  Self(unik) = 0;
    }
    return result;
}
