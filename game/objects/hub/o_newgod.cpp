// o_newgod: the in-run hub menu, one instance for the whole run beside every
// screen. Its creation sets the menu's state (ITEMS tab, curtain finished,
// clock at 0:00, end screen off) and starts its timers; the step keeps the
// clock, the input lock, the shakes and the notices; the mouse events take
// the hub's clicks. The stat rules (alarms 3 and 6) and the draw frame live
// beside this file.
#include "game/kiv.h"
#include "game/scripts/save/RunKeys.h"
#include "game/scripts/save/SaveWrite.h"

KIV_EVENT(o_newgod, Create_0) {
    Line(1); Self(tempstat).set(0, 0);
    Line(2); Self(death_timer) = 0;
             Self(sinus) = 0;
             Self(notice_health) = 0;
             Self(notice_levelup) = 0;
             Self(upgraded) = true;
             Self(priest_stat_bonus) = false;
             Self(priest_check_faith) = 0;
             Self(faith_health) = 0;
             Self(char_outfit) = true;
    // The portrait's offset from the hub's x, which the portrait script reads.
             Self(char_x) = -5;
             Self(clicked_exit) = false;
             Self(pallete_max) = 73;
             Self(timer) = 15;
             Self(trigger_timer) = 0;
             Self(endscreen_lock_timer) = 30;
             Self(endscreen_lock) = true;
             Self(endscreen) = false;
             Self(temp_newevents) = 0;
             Self(temp_newenemies) = 0;
    // The difficulty base starts at the middle difficulties' value, so a
    // first recomputation with a difficulty outside 0-4 still has a base.
             Self(ccc) = 13;
    Line(3); Script(click_init);
    Line(4); G(debug_events) = 0;
    Line(5); Self(my_minute) = 0;
             Self(my_second) = 0;
             Self(debug_spell) = false;
             Self(debug_status) = false;
             Self(debug_perk) = false;
             Self(debug_item) = false;
             Self(debug_command) = false;
             Self(key_input) = Str("");
    Line(6); Self(tab) = Str("ITEMS");
             Self(stamina_shake) = 0;
             Self(reason_shake) = 0;
             Self(curtain_image) = 10;
    Line(7); G(warstwa) = 0;
    Line(8); Self(alarm).set(0, 1);
    Line(9); Self(strach) = 0;
    Line(10); Call(audio_group_load, 1);
    Line(11); Self(thing_pressed) = Str("");
              Self(shown) = Str("");
    Line(12); Self(alarm).set(3, 10);
              Self(alarm).set(1, 2);
              Self(alarm).set(6, 30);
}

// First step: the game intro (object 193), which holds the menu's drawing
// while it is up.
KIV_EVENT(o_newgod, Alarm_0) {
    Line(1); G(context_action) = 0;
    Line(2); Script(instance_create, 0, 0, kv_object::cardgod_gameintro);
}

// The rot status takes the equipped weapon away, every 5 steps while it
// lasts. The weapon's card is put back into the item list the way the slot
// scripts return a card: shown again at the top of the list, its alarm 0
// packing it into a free row on the next step.
KIV_EVENT(o_newgod, Alarm_1) {
    Line(1); Self(alarm).set(1, 5);
    Line(2); if (Gt(G(status_rot), 0) && Ne(G(item_eq_name), Str("No Weapon"))) {
    Line(3);     if (Ne(G(item_hidden), Str(""))) {
    Line(4);         With(G(item_hidden).get()) {
    Line(5);             G(item_eq_name) = Str("No Weapon");
    Line(6);             Self(hidden) = 0;
    Line(7);             Self(visible) = true;
    Line(8);             Self(y) = 0;
    Line(9);             Self(alarm).set(0, 1);
    Line(10);            G(item_eq_result) = 0;
                         G(item_eq_enemy_roll) = 0;
                         G(item_eq_run_roll) = 0;
    Line(11);            G(item_eq_attack).set(1, Str("PUNCH"));
                         G(item_eq_attack).set(2, Str("KICK"));
                     }
                 }
    Line(12);    G(item_hidden) = 0;
    Line(13);    Script(log, Of(kv_object::_transl, trnsl_holiday_rot)[4]);
             }
}

// Back to the title menu, unless a debug input is open or the character
// selection is up. After a run save the game starts over, which reads the
// saved run back; not when the end screen's full save failed (after the run
// save's write failed, or after it was written): what the run discovered is
// in memory alone (the next save writes it), and the restart would read the
// file back over it. The title menu then says the save was not written, and
// offers the run the file holds, read back for the continue. Developer
// mode starts the game over after every run, but not then either: the
// restart would lose the same.
KIV_EVENT(o_newgod, Alarm_9) {
    Line(1); if (Self(debug_status).truth() || Self(debug_item).truth() || Self(debug_perk).truth() ||
                 Call(instance_exists, kv_object::cardgod_character).truth())
                 return;
    Line(2); Call(audio_stop_all);
    Line(3); if (Eq(G(target_platform), 1)) Call(room_goto, 2);
    Line(4); if (Eq(G(target_platform), 0)) {
                 if (!save_write::g_fullSavePending && (Eq(G(debug), 1) || Eq(G(death_screen), 7))) Call(game_restart);
                 else {
                     if (Eq(G(death_screen), 7)) run_keys::ReadRunBack(frame);
                     Call(room_goto, 2);
                 }
             }
    Line(5); if (Call(instance_exists, kv_object::q018_map).truth()) Call(instance_destroy, kv_object::q018_map);
}

// The run's start, 31 steps after the summoning completes: stamina and
// reason full, and on the hardest difficulty a point off five stats.
KIV_EVENT(o_newgod, Alarm_10) {
    Line(1); G(body) = G(body_max);
    Line(2); G(sanity) = G(sanity_max);
    Line(3); if (Eq(G(difficulty), 3)) {
    Line(4);     G(strength) -= 1;
    Line(5);     G(dexterity) -= 1;
    Line(6);     G(perception) -= 1;
    Line(7);     G(knowledge) -= 1;
    Line(8);     G(charisma) -= 1;
             }
}

KIV_EVENT(o_newgod, Step_0) {
    Line(1); kiv::Value zeroA = Script(scrScript, 154, G(LOC_ui));
             kiv::Value zeroB = Script(scrScript, 155, G(LOC_ui));
             kiv::Value levelup = Script(scrScript, 156, G(LOC_ui));
    Line(2); Self(timer) -= 1;
    Line(3); if (Gt(G(heiress)[1 - 1], 49) && Eq(G(heiress)[1], 0)) {
    Line(4);     G(heiress).set(1, 1);
    Line(5);     Script(create_glitch, 1);
    Line(6);     Script(instance_create, 0, 0, kv_object::o_curtain_big);
    Line(7);     if (Eq(G(achiev)[3][0], Str(""))) Script(achievement_unlock, 3, 0);
             }
    Line(8); if (Call(instance_exists, kv_object::obj_basictutorial).truth()) Self(shut) = true;
             else if (Call(instance_exists, kv_object::cardgod_intro).truth()) Self(shut) = true;
             else if (Self(endscreen).truth()) Self(shut) = true;
             else if (Call(instance_exists, kv_object::o_cityplanning).truth()) Self(shut) = true;
             else Self(shut) = false;
    Line(9); Self(sinus) += 0.05;
    Line(10); if (Self(endscreen).truth() && Gt(Self(endscreen_lock_timer), 0)) Self(endscreen_lock_timer) -= 1;
    Line(11); if (Eq(Self(endscreen_lock_timer), 0) && Self(endscreen_lock).truth()) Self(endscreen_lock) = false;
    Line(12); if (Eq(Self(timer), 0)) {
                  Self(trigger_timer) = Eq(Self(trigger_timer), 0) ? 1 : 0;
                  Self(timer) = 15;
              }
    Line(13); if (Gt(G(sanity), G(sanity_max))) G(sanity) = G(sanity_max);
              if (Gt(G(body), G(body_max))) G(body) = G(body_max);
    Line(14); if (Eq(Self(notice_health), 0) && (Lt(G(sanity), 1) || Lt(G(body), 1))) {
                  Self(notice_health) = 1;
                  Script(log, zeroA);
                  Script(log, zeroB);
              }
    Line(15); if (Eq(Self(notice_health), 1) && Gt(G(sanity), 0) && Gt(G(body), 0)) Self(notice_health) = 0;
    Line(16); if (Gt(G(experience), kiv::Value(99) + kiv::Value(20) * G(status_ominousletter) - kiv::Value(50) * G(status_ontherun)) &&
                  Eq(Self(notice_levelup), 0)) {
                  Self(notice_levelup) = 1;
                  Script(log, levelup);
              }
    Line(17); Script(click_load);
    Line(18); if (!Self(endscreen).truth()) Self(my_second) += Self(delta_time) / kiv::Value(1000000);
              if (Gt(Self(my_second), 60)) {
                  Self(my_second) -= 60;
                  Self(my_minute) += 1;
              }
    Line(19); if (Gt(Self(stamina_shake), 0)) Self(stamina_shake) -= 0.1;
              if (Gt(Self(reason_shake), 0)) Self(reason_shake) -= 0.1;
    Line(20); if (Lt(Self(curtain_image), 10)) Self(curtain_image) += 0.5;
    Line(21); if (!Call(window_has_focus).truth()) Self(strach) += 0.1;
              if (Call(window_has_focus).truth() && Gt(Self(strach), 450)) {
                  if (Eq(G(neighbor_init), 1)) Script(instance_create, 0, 0, kv_object::o_creep);
                  Self(strach) = 0;
              }
    // The in-run debug keys: they act only while debug is 1, but an open
    // prompt keeps taking the typed text whatever debug holds.
    Line(22); Script(newgod_debug);
}

// A left press anywhere: the hub's click for its hotspots.
KIV_EVENT(o_newgod, Mouse_53) {
    Line(1); Script(gamepad_click);
}

// A right press on the hub: the debug tab in a debug build, and two window
// tests while A or S is held. The window keeps its size in test A; the two
// view properties test S would write mean nothing here and are left out.
KIV_EVENT(o_newgod, Mouse_5) {
    Line(1); if (Eq(G(debug), 1)) Self(tab) = Str("debug");
    for (int key : {65, 83}) {
    Line(2);     if (!Call(keyboard_check, key).truth()) continue;
    Line(3);     Call(window_set_fullscreen, false);
                 Of(kv_object::overload, full) = 0;
    Line(4);     kiv::Value camera = Call(view_get_camera, 0);
                 Call(camera_set_view_size, camera, 683, 336);
                 Call(camera_set_view_pos, camera, 0, 0);
    Line(5);     kiv::Value pw = kiv::Value(683) * kiv::Value(2), ph = kiv::Value(336) * kiv::Value(0.5);
                 Call(view_set_wport, 0, pw);
                 Call(view_set_hport, 0, ph);
    Line(6);     if (key == 83) Call(window_set_size, pw / kiv::Value(2), ph);
    Line(7);     Call(surface_resize, Self(application_surface), key == 83 ? pw / kiv::Value(2) : pw, ph);
    }
}
