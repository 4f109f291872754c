// customenemy_init(file): the mods tab's preview of an enemy mod in the
// mods folder, on the calling instance (the title menu): the file's values,
// the two pictures, a background for its place (0 for none) and the start
// values of a fight, so the combat drawing shows the enemy at rest. It
// starts no fight and adds no bonus of the run.
#include "game/Known.h"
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
              Self(attack_timer) = 100;
              Self(desperate_check) = false;
              Self(desp_done) = false;
              Self(desp_mod) = 1;
              Self(boost_chance) = 0;
              Self(move_brace) = 0;
              Self(move_dodge) = 0;
              Self(unik) = 0;
              Self(event_name) = Str("");
              Self(enemy_normal) = true;
              Self(tick) = 30;
              Self(extra_show) = 0;
              Self(phase) = 0;
              Self(phase_step) = 15;
              Self(combat_tutorial) = 0;
              Self(temp_ritual_effect) = 0;
              Self(tutorial_improv) = 0;
              Self(tutorial_kick) = 0;
              Self(character_dead) = false;
              Self(bxa) = 444;
              Self(bya) = 207;
              Self(bxb) = 461;
              Self(byb) = 224;
              Self(story_combat) = 0;
              for (int i = 1; i <= 3; ++i) Self(wave).set(i, false);
              Self(enemy_damage_multi) = 1;
              Self(combat_specialmoves).set(0, 0);
              Self(combat_specialmoves).set(1, 0);
    Line(19); Script(instance_create, 0, 0, kv_object::o_curtain);
              Script(instance_create, 0, 0, kv_object::o_curtain_big);
    Line(20); Self(attacked_this_turn) = 0;
              Self(trig) = 0;
              Self(alfa) = 1;
              Self(num) = 0;
              Self(sinus) = 0;
              Self(death) = 0;
              Self(fadein) = 0;
              Self(intro) = 0;
              Self(wonindex) = 2;
              Self(won) = 0;
              Self(enemy_run) = 0;
              Self(thing_pressed) = 0;
              Self(shown) = 0;
              Self(shown_double) = Str("");
              Self(eye_display) = false;
              Self(enemy_strongattack) = 0;
              Self(height) = 4;
              Self(style) = 0;
              Self(modifier_attack) = 0;
              Self(prepared) = false;
    // The mods tab's preview runs this on the title menu, before a run has
    // set the statuses: none is held there.
    Line(21); Self(slot_max) = 200;
              Self(slot_max) -= 20 * kv_known::Known(kv_global::status_weirdlump, 0);
              Self(slot_max) -= 20 * kv_known::Known(kv_global::status_collapsedlung, 0);
              Self(slot_taken) = 0;
              Self(slot_now) = 1;
              Self(runner) = 310;
              Self(turn_active) = false;
              Self(turn) = 1;
              Self(turn_display) = false;
              Self(turn_fade) = 0;
    Line(22); Self(subtitle) = Self(custom_subtitle);
    Line(23); kv_custom::CombatBackground(frame, Self(custom_fanevent)[999][2], 0);
    Line(24); Script(newcombat_move, 0, 0, 30);
              Script(newcombat_move_layer2, 0, 0, 30);
    return result;
}
