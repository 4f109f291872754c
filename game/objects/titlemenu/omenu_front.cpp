// omenu_front: the title menu. Its creation resets every global a new run
// starts from, sets the text-layout globals, reads the mods and starts the
// opening sound; alarm 2 finishes the start-up in the first frame, alarm 0
// makes the buttons live after the first press, alarm 1 starts the title
// music and alarm 5 restarts the game. The step runs the title's animations,
// the reveal and the event editor's text input; the global left press skips
// the opening and calls up the menu; the wheel scrolls the mods page.
// The draw event is in omenu_front_draw.cpp, the developer keys in
// omenu_front_keys.cpp.
#include "game/Edition.h"
#include "game/Switches.h"
#include "game/kiv.h"
#include "game/scripts/save/RunKeys.h"

#define ArrayOf(...) Call(__NewKIVArray__, __VA_ARGS__)

KIV_EVENT(omenu_front, Create_0) {
    Line(1); Script(_uwp_login);
    Line(2); Self(debug_changelog) = false;
    Line(3); Self(room_speed) = 30;
    Line(4); Self(creditsy) = 0;
    Line(5); Self(current_image) = ArrayOf(5, 0, 270);
    Line(6); Self(curtain_show) = false;
    Line(7); Self(curtain_image) = 7;
    Line(8); Self(curtain_move) = Str("down");
    Line(9); Self(quicktrig) = 0;
    Line(10); Self(specialwhat).set(0, 0);
    Line(11); Self(fpscheck) = false;
    Line(12); Self(t_clicked) = false;
    Line(13); Self(options_tab) = 0;
    Line(14); Self(endtab) = 1;
    Line(15); G(ouioui) = Str("");
    Line(16); G(newvalign) = ArrayOf(4, 2, 6, 8, 1);
    Line(17); G(game_loaded) = false;
    Line(18); G(special_value) = kv_switch::kBuildMarker;
    Line(19); G(beta_testing) = false;
    Line(20); G(mechanics_reminder) = true;
    Line(21); G(content_heiress) = kv_switch::kHeiressContent;
    Line(22); Self(vert_timer) = 0;
    Line(23); Self(purge) = false;
    Line(24); Script(omenu_version);
    Line(25); Call(window_set_cursor, -1);
    Line(26); G(modding) = true;
    Line(27); G(havemods) = 1;
    Line(28); Self(mod_preview) = 0;
    Line(29); G(tzodemo) = 0;
    Line(30); G(justmods) = false;
    Line(31); G(loading) = false;
    Line(32); G(oldgodactive) = 0;
    Line(33); G(goddebug_mystery) = 0;
    Line(34); G(skip_options) = false;
    Line(35); G(endings).set(0, 0);
    Line(36); G(vuzad_test) = true;
    Line(37); G(line_separation) = ArrayOf(12, 11);
    Line(38); G(goddebug_intro) = 1;
    Line(39); G(god_debug) = 0;
    Line(40); G(console_type) = Str("ps4");
    // 0 in the full game; a demo edition starts with its layout's flag.
    Line(41); G(vekdemo) = kv_edition::DemoFlag();
    Line(42); G(what_demo) = 0;
    Line(43); G(debug) = 0;
    Line(44); Self(level_editor) = false;
    Line(45); Self(testing_lines) = false;
    Line(46); Self(testLine_id) = 1;
    Line(47); Self(testLine_file) = 0;
    Line(48); Self(x) = 0;
    Line(49); Self(y) = 0;
    Line(50); Self(tab) = 0;
    Line(51); Self(sinus) = 0;
    Line(52); Self(xx) = -160;
    Line(53); Self(timer) = 0;
    Line(54); Self(imago) = 15;
    Line(55); Self(clicked) = 0;
    Line(56); Self(tyy) = 24;
    Line(57); Self(newmouse_y) = 0;
    Line(58); Self(new_y) = 50;
    Line(59); Self(pallete_max) = 73;
    Line(60); Self(subtab) = Str("A");
    Line(61); Self(logo) = 0;
    Line(62); Self(logo_timer) = 120;
    Line(63); Self(logo_teraz) = 0;
    Line(64); Self(logo_x).set(0, -90);
    Line(65); Self(logo_y).set(0, -90);
    Line(66); Self(logo_text).set(0, 0);
    Line(67); Self(text_timer) = 0;
    Line(68); Self(sek_a) = 0;
    Line(69); Self(sek_timer) = 10;
    Line(70); Self(temp_text) = Str("");
    Line(71); for (int i = 0; i <= 2; ++i) G(achievement_track).set(i, Str(""));
    Line(72); Call(audio_play_sound, 73, 1, false);
    Line(73); Call(audio_sound_gain, 73, kiv::Value(1) * G(volume_ini), 0);
    Line(74); Script(click_init);
    Line(75); G(music_mystery) = 7;
    Line(76); G(music_combat) = 8;
    Line(77); G(music_otherworld) = 33;
    Line(78); Self(alarm).set(2, 1);
    Line(79); Self(thing_pressed) = Str("");
    Line(80); Call(audio_group_load, 1);
    Line(81); G(achievements).set(0, 0);
    Line(82); G(achievements).set(1, 88);
    Line(83); if (Eq(G(vormelin)[7], kv_switch::kEdition)) G(achievements).set(1, 96);
    Line(84); for (int i = 0; i <= 20; ++i) G(custom_character).set(i, Str(""));
    Line(85); if (Eq(G(modding), true)) Script(mod_init);
    Line(86); G(god_name) = Str("");
    Line(87); G(char_nazwa) = Str("");
    Line(88); G(sanity) = 20;
    Line(89); G(body) = 20;
    Line(90); G(funds) = 0;
    Line(91); G(strength) = 2;
    Line(92); G(dexterity) = 2;
    Line(93); G(knowledge) = 2;
    Line(94); G(charisma) = 2;
    Line(95); G(perception) = 2;
    Line(96); G(luck) = 2;
    Line(97); G(difficulty) = 0;
    Line(98); G(char_portrait) = 307;
    Line(99); G(backstory) = 99;
    Line(100); Self(st_login) = Script(scrScript, 30, G(LOC_ui));
    Line(101); Self(st_whatsnew) = Script(scrScript, 31, G(LOC_ui));
    Line(102); Self(st_casesolved) = Script(scrScript, 32, G(LOC_ui));
    Line(103); Self(st_percentdoom) = Script(scrScript, 33, G(LOC_ui));
    Line(104); Self(st_newstory) = Script(scrScript, 2, G(LOC_ui));
    Line(105); Self(st_newstoryjap) = Script(scrScript_ext, 2, G(LOC_ui), 1);
    Line(106); Self(st_exitjap) = Script(scrScript_ext, 5, G(LOC_ui), 1);
    Line(107); Self(st_options) = Script(scrScript, 3, G(LOC_ui));
    Line(108); Self(st_optionsjap) = Script(scrScript_ext, 3, G(LOC_ui), 1);
    Line(109); Self(st_extra) = Script(scrScript, 4, G(LOC_ui));
    Line(110); Self(st_extrajap) = Script(scrScript_ext, 4, G(LOC_ui), 1);
    Line(111); Self(st_exit) = Script(scrScript, 5, G(LOC_ui));
    Line(112); Self(st_continue) = Script(scrScript, 168, G(LOC_ni));
    Line(113); Self(st_continuejap) = Script(scrScript_ext, 168, G(LOC_ni), 1);
    Line(114); Self(st_clickcontinue) = Script(scrScript, 7, G(LOC_ui));
    Line(115); Self(st_mods) = Script(scrScript, 9, G(LOC_ui));
    Line(116); Self(st_modsjap) = Script(scrScript_ext, 9, G(LOC_ui), 1);
               // Why a saved run the load found is not offered (rows of our
               // own after the grid's last), or nothing.
               Self(st_continuerefused) = Gt(G(continue_refused), 0)
                                              ? run_keys::RefusedNotice(frame)
                                              : Str("");
    Line(117); if (Eq(G(language), 0)) G(short_ini) = 0;
    Line(118); if (Eq(G(language), 1) || Eq(G(language), 2) || Eq(G(language), 3)) G(short_ini) = 1;
    Line(119); if (Eq(G(language), 4)) G(short_ini) = 0;
}

// The reveal: the buttons go live and the title music follows.
KIV_EVENT(omenu_front, Alarm_0) {
    Line(1); Self(alarm).set(1, 5);
    Line(2); Self(clicked) = 1;
    Line(3); Self(timer) = 1;
}

// The title music, unless it already plays.
KIV_EVENT(omenu_front, Alarm_1) {
    Line(1); if (!Call(audio_is_playing, 51).truth()) {
    Line(2);     Self(a) = Call(audio_play_sound, 51, 1, true);
    Line(3);     Call(audio_sound_gain, 51, kiv::Value(1) * G(volume_ini), 0);
    Line(4);     Call(audio_sound_pitch, Self(a), 0.9);
             }
}

namespace {
// Two digits for a number below 10: "3" becomes "03".
kiv::Value TwoDigits(kiv::Frame& frame, const kiv::Value& n) {
    if (Lt(n, 10)) return Str("0") + Call(string, n);
    return Call(string, n);
}
}  // namespace

// The first frame: the codex check, the window, the saved run's play time
// and mysteries, and the card packs and town action the achievements unlock.
KIV_EVENT(omenu_front, Alarm_2) {
    Line(1); Script(achievement_init);
    Line(2); Script(screen_check);
    Line(3); G(temp_min) = TwoDigits(frame, G(temp_minute));
    Line(4); G(temp_sec) = TwoDigits(frame, G(temp_second));
    Line(5); G(temp_time) = G(temp_min) + Str(":") + G(temp_sec);
    Line(6); G(mys_solved) = kiv::Value(G(save_mys_01)) + G(save_mys_02) + G(save_mys_03) + G(save_mys_04) + G(save_mys_05);
    Line(7); G(additional_pack).set(0, true);
    Line(8); G(additional_pack).set(1, true);
    Line(9); G(additional_pack).set(6, Eq(G(achiev)[11][1], Str(kv_token::kAchiev_11_1)));
    Line(10); G(additional_pack).set(2, Eq(G(achiev)[6][3], Str(kv_token::kAchiev_6_3)));
    Line(11); G(additional_pack).set(3, Eq(G(achiev)[6][4], Str(kv_token::kAchiev_6_4)));
    Line(12); G(additional_pack).set(4, Eq(G(achiev)[7][6], Str(kv_token::kAchiev_7_6)));
    Line(13); G(additional_pack).set(5, Eq(G(achiev)[6][7], Str(kv_token::kAchiev_6_7)));
    Line(14); if (Eq(G(achiev)[1][2], Str(kv_token::kAchiev_1_2))) G(townaction).set(4, 1, 1);
}

KIV_EVENT(omenu_front, Alarm_5) {
    Line(1); Call(game_restart);
}

// The title's animations, the sign-in state, the click latch, the reveal and
// the event editor's text input.
KIV_EVENT(omenu_front, Step_0) {
    Line(1); Self(quicktrig) += 1;
             Self(current_image).set(1, Self(current_image)[1] + 1);
    Line(2); Self(curtain_show) = Gt(Self(current_image)[1], Self(current_image)[2]);
    Line(3); if (Eq(Self(curtain_show), true)) {
    Line(4);     if (Eq(Self(curtain_move), Str("down"))) {
    Line(5);         Self(curtain_image) -= 0.5;
    Line(6);         if (Lt(Self(curtain_image), 0.5)) {
    Line(7);             kiv::Value now = Self(current_image)[0], next = 5;
                         static const int kCycle[] = {5, 31, 37, 38, 40, 42, 43, 44, 48, 49};
                         for (int k = 0; k + 1 < 10; ++k)
                             if (Eq(now, kCycle[k])) next = kCycle[k + 1];
                         Self(current_image).set(0, next);
    Line(8);             Self(curtain_move) = Str("up");
                     }
                 }
    Line(9);     if (Eq(Self(curtain_move), Str("up"))) {
    Line(10);        Self(curtain_image) += 0.5;
    Line(11);        if (Gt(Self(curtain_image), 6.5)) {
    Line(12);            Self(curtain_show) = 0;
    Line(13);            Self(current_image).set(1, 0);
    Line(14);            Self(curtain_image) = 7;
    Line(15);            Self(curtain_move) = Str("down");
                     }
                 }
             }
    Line(16); Self(vert_timer) += 0.33;
    Line(17); if (Ne(G(target_platform), 1)) Self(logged_in) = true;
              else Self(logged_in) = Of(kv_object::obj_Xbox_Controller, xbox_login);
    Line(18); Script(click_load);
    Line(19); if (Eq(Self(timer), 1)) {
    Line(20);     if (Le(Self(imago), 4)) Self(imago) = 4;
                  else Self(imago) -= 0.5;
    Line(21);     if (Lt(Self(xx), 0)) Self(xx) += 2;
              }
    Line(22); Self(sinus) += 0.05;
    Line(23); if (Eq(G(modding), true)) {
    Line(24);     kiv::Value pasted = Str("");
    Line(25);     if (Call(keyboard_check, 17).truth() && Call(keyboard_check, 86).truth() &&
                      Call(clipboard_has_text).truth())
                      pasted = Call(clipboard_get_text);
    Line(26);     if (Ne(pasted, Str("")) && (Call(keyboard_check_pressed, 86).truth() || Call(keyboard_check_pressed, 17).truth()))
                      Self(inputText) = Call(string_insert, pasted, Self(inputText), Self(cursorPos));
                  // The cursor stays within 1 and the text's length plus 1: a
                  // Backspace at the start deletes nothing and leaves it there,
                  // so the next keys typed still go in order, and Right stops
                  // after the last character.
    Line(27);     if (Call(keyboard_check_pressed, 8).truth() && Gt(Self(cursorPos), 1)) {
    Line(28);         Self(inputText) = Call(string_delete, Self(inputText), kiv::Value(Self(cursorPos)) - 1, 1);
    Line(29);         Self(cursorPos) -= 1;
                  }
    Line(30);     if (Ne(Self(keyboard_string), Str(""))) {
    Line(31);         Self(inputText) = Call(string_insert, Self(keyboard_string), Self(inputText), Self(cursorPos));
    Line(32);         Self(cursorPos) += Call(string_length, Self(keyboard_string));
    Line(33);         Self(keyboard_string) = Str("");
                  }
    Line(34);     if (Call(keyboard_check_pressed, 37).truth() && Gt(Self(cursorPos), 1)) Self(cursorPos) -= 1;
    Line(35);     if (Call(keyboard_check_pressed, 39).truth() &&
                      Le(Self(cursorPos), Call(string_length, Self(inputText))))
                      Self(cursorPos) += 1;
    Line(36);     if (Eq(Self(mod_preview), 2) && Eq(Self(custom), true)) {
    Line(37);         kiv::Value row = Self(custom_fanevent)[999];
                      Self(custom_fanevent).set(999, 17, row[17] - 1);
    Line(38);         if (Eq(Self(custom_fanevent)[999][17], 0)) {
    Line(39);             if (Eq(Self(custom_art), Self(my_art01))) Self(custom_art) = Self(my_art02);
                          else Self(custom_art) = Self(my_art01);
    Line(40);             Self(custom_fanevent).set(999, 17, Self(freq_saved));
                      }
                  }
              }
}

// A press anywhere: the first skips the opening, the next calls up the menu.
KIV_EVENT(omenu_front, Mouse_53) {
    Line(1); if (Eq(Self(clicked), 0) && Eq(Self(timer), 0) && Eq(Self(logo), 1)) {
    Line(2);     Self(timer) = 1;
    Line(3);     Self(xx) += 20;
    Line(4);     Self(alarm).set(0, 10);
    Line(5);     Script(audio_play_sound_ext, 62, 1, false);
             }
    Line(6); if (Eq(Self(logo), 0)) {
    Line(7);     Self(logo) = 1;
    Line(8);     Call(audio_stop_sound, 73);
             }
    Line(9); Script(gamepad_click);
}

// The mods page's lists scroll by 60 pixels; 50 is their top.
KIV_EVENT(omenu_front, Mouse_60) {
    Line(1); if (Eq(Self(tab), 4) && !Call(mouse_check_button, 1).truth()) {
    Line(2);     if (Gt(Self(new_y), 49)) Self(new_y) -= 60;
    Line(3);     if (Lt(Self(new_y), 51)) Self(new_y) = 50;
             }
}

KIV_EVENT(omenu_front, Mouse_61) {
    Line(1); if (Eq(Self(tab), 4) && !Call(mouse_check_button, 1).truth()) {
    Line(2);     Self(new_y) += 60;
             }
}
