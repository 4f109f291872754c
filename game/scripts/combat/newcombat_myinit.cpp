// newcombat_myinit(can_run, special, dealt_status, dealt_type): the enemy
// record from the enemy's row of the enemy table and its three text arrays:
// texts, type, health, power, the damage per hit with its bonuses, its
// softenings and its floor of 1, the penalty of its attacks, the hit texts
// and warnings, the layers' fly-away and third-layer motion. It marks the
// enemy as met, puts its name on the lighthouse list and, on the console
// build only, sets the player's presence to "combat".
#include "game/scripts/combat/Combat.h"

KIV_SCRIPT(newcombat_myinit) {
    Line(1); bool hardest = Eq(G(difficulty), 4), hard = Eq(G(difficulty), 3);
    Line(2); Self(custom_art) = 0;
             Self(custom) = false;
             Self(active) = 1;
             Self(can_run) = Arg(0);
             Self(special) = Arg(1);
    Line(3); kiv::Value number = Self(my_number);
             G(check_enemy).set(number.int32(), 0, Str("yes"));
    Line(4); if (Argc() > 3) {
                 Self(dealt_status) = Arg(2);
                 Self(dealt_type) = Arg(3);
             } else {
                 Self(dealt_status) = Str("");
                 Self(dealt_type) = Str("nothing");
             }
    Line(5); kiv::Value row = Of(kv_object::dtb, db).get()[number.int32()];
             Self(enemy_type) = row[6];
             Self(enemy_name) = Self(my_card_setup)[0];
             Self(enemy_intro) = Self(my_card_setup)[1];
             Self(monster_skill_name) = Self(my_card_setup)[2];
             Self(enemy_bio) = Self(my_card_setup)[3];
    Line(6); kv_combat::MysteryBonus(frame);
    Line(7); Self(temp_attack) += G(custMys_damagereceive);
    Line(8); if (IsEnemyCard(e87) && Eq(G(mystery_trigger)[3], 0)) Self(temp_attack) -= 1;
    Line(9); int god = Eq(G(chosen_god), 2) ? 1 : 0;
             int frenzy = Eq(G(status_bloodfrenzy), 1) ? 1 : 0;
             int harder = hard ? 1 : 0;
    Line(10); Self(enemy_health) = row[1] + Self(temp_health).get();
    Line(11); Self(enemy_power) = row[2];
    Line(12); if (Eq(Self(enemy_type), Str("human"))) {
                  if (Gt(G(status_stalker), 0)) {
                      Self(enemy_power) += 10;
                      Call(show_debug_message, Str("stalker 1: enemy power increased by 10"));
                  }
                  if (Gt(G(status_stalker), 1)) {
                      Self(temp_attack) += 1;
                      Call(show_debug_message, Str("stalker 0: enemy attack increased by 1"));
                  }
                  if (Gt(G(item_handcuffs), 0)) {
                      Self(enemy_power) -= 5;
                      Call(show_debug_message, Str("HANDCUFFS: enemy power lowered by 5"));
                  }
              }
    Line(13); Self(enemy_power) += G(townstatus_bloodmoon);
    Line(14); int plush = Eq(G(item_sml_name), ItemName(trnsl_aikosplush)) ? 1 : 0;
    Line(15); Self(temp_damage) = row[3] + G(status_burn).get() + Self(temp_attack).get() + god + harder -
                                  G(ritual_protectivecarvings).get() + frenzy - plush;
    Line(16); if (Gt(G(dodo_effect)[0], 0) && Gt(Self(temp_damage), 1)) Self(temp_damage) -= 1;
              if (Gt(G(ally_kana), 0) && Gt(Self(temp_damage), 1)) Self(temp_damage) -= 1;
              if (Eq(G(backstory), 8) && Gt(Self(temp_damage), 1)) Self(temp_damage) -= 1;
              if (hardest && Gt(Self(temp_damage), 1)) Self(temp_damage) -= 1;
    Line(17); if (Lt(Self(temp_damage), 1)) Self(temp_damage) = 1;
    Line(18); G(ritual).set(1, 0, false);
              for (int i = 1; i <= 5; ++i) Self(temp_ritual).set(i, 0);
    Line(19); Self(enemy_penalty).set(0, 0, Self(temp_damage));
              Self(enemy_penalty).set(0, 1, row[4]);
    Line(20); kv_combat::HitTexts(frame);
    Line(21); for (int i = 1; i <= 3; ++i) {
                  Self(flyaway).set(i, false);
                  Self(flyy).set(i, 0);
              }
              Self(xx31) = 0;
              Self(xx32) = 0;
              Self(xx3now) = Self(xx31);
              Self(xx3time) = 100;
              Self(xx3timemaks) = Self(xx3time);
    Line(22); for (int i = 1; i <= 5; ++i)
                  if (Eq(G(lighthouse_enemy)[i], Str(""))) {
                      G(lighthouse_enemy).set(i, Self(enemy_name));
                      break;
                  }
    Line(23); if (Eq(G(target_platform), 1) && Of(kv_object::obj_Xbox_Controller, xbox_login).get().truth()) {
                  for (int i = 0; Lt(i, Call(xboxlive_get_user_count)); ++i)
                      Self(user_id).set(i, Call(xboxlive_get_user, i));
                  // With no signed-in user there is no one to give the presence to.
                  if (Call(is_array, Self(user_id)).truth())
                      Call(xboxlive_set_rich_presence, Self(user_id)[0], true, Str("combat"));
              }
    return result;
}
