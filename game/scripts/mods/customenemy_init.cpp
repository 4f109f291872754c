// customenemy_init(file): the mods tab's preview of an enemy mod in the
// mods folder, on the calling instance (the title menu): the file's values,
// the two pictures, a background for its place (0 for none) and the start
// values of a fight, so the combat drawing shows the enemy at rest. It
// starts no fight and adds no bonus of the run.
#include "game/Known.h"
#include "game/scripts/combat/newcombat_init_start.h"
#include "game/scripts/mods/CustomEnemy.h"
#include "game/scripts/mods/CustomEventFile.h"

KIV_SCRIPT(customenemy_init) {
    Line(1); kiv::Value file = Arg(0);
    Line(2); Self(active) = 1;
             Self(custom) = true;
             Self(my_background) = 0;
    Line(3); kiv::Value folder = kv_custom::ModsFolder(frame);
             kv_custom::OpenDocument(frame, folder, file);
             Self(custom_event).set(999, Call(string, folder + file));
    Line(4); kv_custom::ReadEnemy(frame, kv_custom::EnemyReader::Preview, folder, file, 999);
    Line(9); Self(custom_art) = Self(my_art01);
    Line(10); Self(enemy_name) = Self(custom_fanevent)[999][0];
              Self(enemy_type) = Self(custom_fanevent)[999][1];
              Self(enemy_intro) = Self(custom_fanevent)[999][4];
    Line(11); Self(monster_skill_name) = Str("");
              Self(enemy_bio) = Str("");
              Self(dealt_status) = Str("");
              Self(dealt_type) = Str("nothing");
    Line(12); Self(can_run) = Self(custom_fanevent)[999][5];
              Self(special) = 0;
              Self(temp_health) = 0;
              Self(temp_attack) = 0;
    Line(13); Self(enemy_health) = Self(custom_fanevent)[999][6];
              Self(enemy_power) = Self(custom_fanevent)[999][7];
              Self(temp_damage) = Self(custom_fanevent)[999][8];
    Line(14); Self(enemy_penalty).set(0, 0, Self(temp_damage));
              Self(enemy_penalty).set(0, 1, Self(custom_fanevent)[999][9]);
    Line(15); Self(monster_hit01) = Self(custom_fanevent)[999][10];
              Self(monster_hit02) = Self(custom_fanevent)[999][11];
              Self(monster_hit03) = Self(custom_fanevent)[999][12];
              Self(monster_hit04) = Self(custom_fanevent)[999][13];
              Self(monster_hit05) = Self(custom_fanevent)[999][14];
    Line(16); Self(enemy_telegraph) = Str("");
              Self(enemy_telegraph_fake) = Str("");
              for (int i = 1; i <= 3; ++i) Self(flyaway).set(i, false);
              for (int i = 1; i <= 3; ++i) Self(flyy).set(i, 0);
              Self(xx31) = 0;
              Self(xx32) = 0;
              Self(xx3now) = Self(xx31);
              Self(xx3time) = 100;
              Self(xx3timemaks) = Self(xx3time);
              Self(enemy_reward) = Str("");
              Self(enemy_reward_type) = Self(enemy_reward);
              Self(enemy_reward_name) = Str("");
              Self(enemy_reward_image) = 0;
    Line(17); Script(click_init);
              Script(combatsequence_init);
    Line(18); Self(patient_killed) = false;
              Self(subtitle) = Str("");
              kv_combat_start::Set(frame, kv_combat_start::kPacing);
              kv_combat_start::Set(frame, kv_combat_start::kTutorial);
              kv_combat_start::Set(frame, kv_combat_start::kStage);
    Line(19); Script(instance_create, 0, 0, kv_object::o_curtain);
              Script(instance_create, 0, 0, kv_object::o_curtain_big);
    Line(20); kv_combat_start::Set(frame, kv_combat_start::kFirstTurn);
              kv_combat_start::Set(frame, kv_combat_start::kFade);
              kv_combat_start::Set(frame, kv_combat_start::kScreen);
    // The mods tab's preview runs this on the title menu, before a run has
    // set the statuses: none is held there.
    Line(21); Self(slot_max) = 200;
              Self(slot_max) -= 20 * kv_known::Known(kv_global::status_weirdlump, 0);
              Self(slot_max) -= 20 * kv_known::Known(kv_global::status_collapsedlung, 0);
              Self(slot_taken) = 0;
              kv_combat_start::Set(frame, kv_combat_start::kTurns);
    Line(22); Self(subtitle) = Self(custom_subtitle);
    Line(23); kv_custom::CombatBackground(frame, Self(custom_fanevent)[999][2], 0);
    Line(24); Script(newcombat_move, 0, 0, 30);
              Script(newcombat_move_layer2, 0, 0, 30);
    return result;
}
