// combat_sequenceend(): the end of a turn: the plan emptied and the clock
// stopped, the prepared-turn achievement, the tutorial's next stage, the
// turn-end rules of particular enemies, the enemy's answer with its hit and
// sound, the warning of a strong attack to come, the defensive marks
// cleared and the turn's ritual settled.
#include "game/kiv.h"
#include "game/scripts/combat/Turn.h"
#include "game/scripts/combat/Combat.h"

KIV_SCRIPT(combat_sequenceend) {
    bool witness = false;
    Line(1); if (Eq(G(ritual_active), TranslArray(trnsl_witnesscurse)[4])) {
                 Call(show_debug_message, Str("witness trigger"));
                 witness = true;
             }
    Line(2); if (IsEnemyCard(e59)) Self(enemy_health) = 99;
    Line(3); Self(slot_max) = 200;
             Self(slot_taken) = 0;
             for (int i = 1; i <= 8; ++i) {
                 EmptyPlanRow(i);
             }
             Self(slot_now) = 1;
    Line(4); Self(runner) = 310;
             Self(turn_active) = false;
    Line(5); if (Eq(Self(attacked_this_turn), 0) && Eq(Self(prepared), 1) && Eq(G(achiev)[2][4], Str("")))
                 Script(achievement_unlock, 2, 4);
    Line(6); Script(instance_create, 0, 0, 850);
    Line(7); Self(boost_chance) = 0;
             Self(desp_mod) = 1;
    Line(8); if (Eq(Self(combat_tutorial), 1)) Self(combat_tutorial) = 2;
             else if (Eq(Self(combat_tutorial), 2)) Self(combat_tutorial) = 3;
             Self(tutorial_improv) = 0;
             Self(tutorial_kick) = 0;
    Line(9); Self(alarm).set(1, 20);
    Line(10); if (Eq(Self(monster_skill_name), TranslArray(e87_setup)[2]) && Gt(Self(s_enemy_health), 0)) {
                  Call(show_debug_message, Str("skill name: ") +
                                               Call(string, Eq(Self(monster_skill_name), TranslArray(e87_setup)[2])) +
                                               Str(" ") + Call(string, Self(s_enemy_health)));
                  Script(log, TranslArray(e87)[6]);
                  Self(enemy_health) += 1;
              }
    Line(11); if (Eq(Self(monster_skill_name), TranslArray(e41_setup)[2]) && Eq(Self(attacked_this_turn), 0)) {
                  Script(log, TranslArray(e41)[6]);
                  Call(show_debug_message, Str("e41"));
              } else if (Eq(Self(subtitle), TranslArray(e62_subtitle)[0])) {
                  if (Eq(Self(braced), 0)) {
                      Script(log, TranslArray(e62)[6]);
                      Self(enemy_health) -= 3;
                      if (Lt(Self(enemy_health), 7))
                          for (int k = 0; k <= 2; ++k) Self(enemy_sprite).set(0, k, 148);
                      if (Lt(Self(enemy_health), 1)) G(mystery_end_choice) = 3;
                  }
                  if (Eq(Self(braced), 1)) {
                      Script(instance_create, 0, 0, 856);
                      Script(audio_play_sound_ext, 38, 1, 0);
                      Script(log, TranslArray(e62)[7]);
                      Script(event_reason_loss, 3);
                      if (!witness) Script(event_stamina_loss, 3);
                      else Script(doom_add, 3);
                  }
              } else {
                  Script(newcombat_penalty);
                  Script(instance_create, 0, 0, 856);
                  if (Eq(Self(custom), false)) {
                      kiv::Value sound = Of(kv_object::dtb, db).get()[Self(my_number).get().int32()][7];
                      if (Ne(sound, Str(""))) Script(audio_play_sound_ext, sound, 1, 0);
                      else Script(audio_play_sound_ext, 38, 1, 0);
                  } else {
                      Script(audio_play_sound_ext, 38, 1, 0);
                  }
              }
    Line(12); if (Eq(Self(special), 1)) {
                  Self(iu) = Call(choose, 0, 0, 0, 1);
                  if (Eq(Self(iu), 1)) {
                      Self(enemy_strongattack) = 1;
                      Script(log, Self(enemy_telegraph));
                  } else {
                      Self(iu) = Call(choose, 0, 0, 0, 1);
                      if (Eq(Self(iu), 1)) Script(log, Self(enemy_telegraph_fake));
                      Self(enemy_strongattack) = 0;
                  }
              }
    Line(13); Self(move_dodge) = 0;
              Self(move_brace) = 0;
              Self(braced) = 0;
    Line(14); if (Eq(G(ritual)[1][0], true)) {
                  for (int k = 1; k <= 5; ++k)
                      if (Eq(Self(temp_ritual)[k], G(ritual)[0][k])) Self(temp_ritual_effect) += 1;
                  kiv::Value moves = G(ritual)[0][0];
                  kiv::Value texts = TranslArray(e00_ritual);
                  if (Lt(moves, 6)) Script(log, texts[0]);
                  if (Gt(moves, 6)) Script(log, texts[1]);
                  if (Eq(moves, 6)) {
                      bool ghost = Eq(Self(enemy_type), Str("ghost"));
                      if (Lt(Self(temp_ritual_effect), 5))
                          Script(log, texts[2] + Str(" ") + Call(string, Self(temp_ritual_effect)) + Str(" ") + texts[3]);
                      if (ghost && Eq(Self(temp_ritual_effect), 5)) {
                          Script(log, texts[4]);
                          if (Eq(G(achiev)[3][6], Str(""))) Script(achievement_unlock, 3, 6);
                          G(experience) += 15;
                          Self(enemy_health) = 0;
                      }
                      if (!ghost && Eq(Self(temp_ritual_effect), 5)) Script(log, texts[5]);
                  }
              }
    Line(15); G(ritual).set(1, 0, false);
              G(ritual).set(0, 0, 1);
              Self(temp_ritual_effect) = 0;
    return result;
}
