// omenu_front's draw event: the typed opening, the title picture with its
// flicker and wavy art, the click-to-continue line, the gamepad prompts, the
// menu panel sliding in from the left with its labels, the buttons and what
// a press does; then the change-log and saved-run hover panels and the open
// page; last the translation-check overlay.
#include "game/Switches.h"
#include "game/kiv.h"
#include "game/scripts/save/RunKeys.h"
#include "game/scripts/ui/ShadeBeside.h"

namespace {

// The panel: picture, ornaments, labels and the version text.
void Panel(kiv::Frame& frame) {
    Line(60); if (Eq(Self(logged_in), true)) {
    Line(61);     Self(menu_image) = 8;
    Line(62);     if (Eq(G(target_platform), 1)) Self(menu_image) = 27;
    Line(63);     Call(draw_sprite, 130, Self(menu_image), Self(xx), 0);
              } else {
    Line(64);     Call(draw_sprite, 130, 26, Self(xx), 0);
              }
    Line(65); if (Eq(G(debug), 1)) Call(draw_sprite, 97, 13, 200, 207);
    Line(66); Call(draw_sprite_ext, 277, Self(vert_timer), 50, 50, 1, 1, 315, 16777215, 1);
    Line(67); Call(draw_sprite_ext, 277, Self(vert_timer), 633, 286, 1, 1, 315, 16777215, 1);
    Line(68); if (Eq(Self(logged_in), false)) {
    Line(69);     Script(text_init, 2, 16777215, 2, 0);
    Line(70);     Script(draw_text_zel, Self(xx) + kiv::Value(156), 207, Self(st_login), 0);
    Line(71);     Script(text_init, 2, 0, 2, 0);
    Line(72);     Script(draw_text_zel, Self(xx) + kiv::Value(156), 227, Self(st_options), 0);
              }
    Line(73); if (Eq(Self(logged_in), true)) {
                  kiv::Value x = Self(xx), v = G(newvalign)[4];
    Line(74);     Script(text_init, 2, 16777215, 2, 0);
    Line(75);     Call(draw_sprite, 322, Eq(G(vormelin)[7], kv_switch::kEdition) ? 1 : 3, x, 163);
    Line(76);     Call(draw_text, x + kiv::Value(156), kiv::Value(227) + v, Self(st_newstory));
    Line(77);     Call(draw_text, x + kiv::Value(155), kiv::Value(227) + v, Self(st_newstory));
    Line(78);     Call(draw_text, x + kiv::Value(156), kiv::Value(307) + v, Self(st_exit));
    Line(79);     Call(draw_set_font, 5);
    Line(80);     Call(draw_set_halign, 0);
    Line(81);     if (Ne(G(language), 1)) {
    Line(82);         Call(draw_text, x + kiv::Value(4), 227, Self(st_newstoryjap));
    Line(83);         Call(draw_text, x + kiv::Value(4), 307, Self(st_exitjap));
                  }
    Line(84);     Script(text_init, 2, 0, 2, 0);
    Line(85);     Call(draw_text, x + kiv::Value(156), kiv::Value(207) + v, Self(st_continue));
    Line(86);     Call(draw_text, x + kiv::Value(156), kiv::Value(247) + v, Self(st_options));
    Line(87);     Call(draw_text, x + kiv::Value(156), kiv::Value(267) + v, Self(st_extra));
    Line(88);     if (Eq(G(target_platform), 0)) Call(draw_text, x + kiv::Value(156), kiv::Value(287) + v, Self(st_mods));
    Line(89);     Call(draw_set_font, 5);
    Line(90);     Call(draw_set_halign, 0);
    Line(91);     if (Ne(G(language), 1)) {
    Line(92);         Call(draw_text, x + kiv::Value(4), 207, Self(st_continuejap));
    Line(93);         Call(draw_text, x + kiv::Value(4), 247, Self(st_optionsjap));
    Line(94);         Call(draw_text, x + kiv::Value(4), 267, Self(st_extrajap));
                  }
    Line(95);     if (Eq(G(target_platform), 0) && Ne(G(language), 1)) Call(draw_text, x + kiv::Value(4), 287, Self(st_modsjap));
    Line(96);     Script(text_init, 2, 0, 0, 0);
    Line(97);     if (Eq(G(target_platform), 0)) Call(draw_text, x + kiv::Value(4), 148, Self(st_whatsnew));
                  // Beside the continue button that is off: why the saved
                  // run the load found cannot be continued (or that nothing
                  // is saved); not under the options sheet, which covers
                  // its place. That saves are not written is said beside a
                  // saved run's button too, while the pointer is off it and
                  // the run's summary does not stand there.
                  const bool notSaved = Ge(G(continue_refused), run_keys::kRefusedSaveUnreadable) &&
                                        !Eq(Script(check_mousehover, x, 205, x + kiv::Value(158), 222), true);
                  if ((!Eq(G(can_load), 1) || notSaved) && Gt(G(continue_refused), 0) && Eq(Self(tab), 0)) {
                      // Looked up as drawn: a save on the options sheet may
                      // have changed it since the menu was made.
                      Self(st_continuerefused) = run_keys::RefusedNotice(frame);
                      Script(text_init, 4, 16777215, 0, 0);
                      Script(draw_text_zel, x + kiv::Value(166), 205, Self(st_continuerefused), 0);
                  }
              }
    // The mods list fills the lower right corner where the label stands, so
    // the label is left off it (the editor hides the whole panel).
    Line(98); if (Ne(Self(tab), 4) && Ne(Self(tab), 5)) Script(version_display);
}

// A demo start button: which scenario it chose, then on to the run set-up
// room as "new" goes.
void DemoStart(kiv::Frame& frame, const kiv::Value& name, int demo) {
    if (!Pressed(frame, name)) return;
    Line(221); Script(thing);
    Line(222); G(challenge) = 0;
    Line(223); G(what_demo) = demo;
    Line(224); Call(room_goto_next);
    Line(225); Script(audio_play_sound_ext, 27, 1, 0);
    Line(226); Call(mouse_clear, 1);
}

// The columns of continue's two captions, which the disabled pattern leaves
// plain: the label (font 2, ending at 156) and, but in Japanese, its
// Japanese subtitle (font 5, from 4).
std::vector<kv_ui::Columns> ContinueCaptions(kiv::Frame& frame, double x) {
    std::vector<kv_ui::Columns> columns = {kv_ui::CaptionColumns(frame, Self(st_continue), 2, x + 156, 2)};
    if (Ne(G(language), 1)) columns.push_back(kv_ui::CaptionColumns(frame, Self(st_continuejap), 5, x + 4, 0));
    return columns;
}

// The buttons, each box 158 pixels wide from `xx`.
void Buttons(kiv::Frame& frame) {
    kiv::Value x = Self(xx), right = Self(xx) + kiv::Value(158);
    Line(100); if (Eq(Self(logged_in), true)) {
    Line(101);     if (Eq(G(can_load), 1)) Script(clickable, x, 205, right, 222, Str("continue"));
                   else kv_ui::ShadeBeside(frame, x.real(), 205, right.real(), 222, 0, 0, ContinueCaptions(frame, x.real()));
    Line(102);     Script(clickable, x, 225, right, 242, Str("new"));
    Line(103);     Script(clickable, x, 245, right, 262, Str("options"));
    Line(104);     Script(clickable, x, 265, right, 282, Str("extra"));
    Line(105);     if (Eq(G(target_platform), 0)) Script(clickable, x, 285, right, 302, Str("mods"));
    Line(106);     Script(clickable, x, 305, right, 322, Str("exit"));
                   Script(omenu_debug, 1);
               }
    Line(107); if (Eq(Self(logged_in), false)) {
    Line(108);     Script(clickable, x, 205, right, 222, Str("login"));
    Line(109);     Script(clickable, x, 225, right, 242, Str("options"));
                   Script(omenu_debug, 1);
               }
    // The trade-show demo editions draw their own layout and buttons here;
    // the starts they leave in `thing_pressed` are handled below.
    Line(217); if (Gt(G(vekdemo), 0)) {
    Line(218);     Script(vekdemo_omenufront);
    Line(219);     DemoStart(frame, Str("vek1start"), 0);
    Line(220);     DemoStart(frame, Str("vek2start"), 1);
                   Script(omenu_debug, 1);
               }
}

// What the pressed button does; `thing` clears the press.
void Dispatch(kiv::Frame& frame) {
    kiv::Value pressed = Self(thing_pressed);
    Line(110); if (Eq(pressed, Str("continue"))) {
    Line(111);     Script(thing);
    Line(112);     G(game_loaded) = true;
    Line(113);     G(loading) = true;
    Line(114);     Call(room_goto_next);
               }
    Line(115); if (Eq(pressed, Str("new"))) {
    Line(116);     Script(thing);
    Line(117);     Call(room_goto_next);
               }
    Line(118); if (Eq(pressed, Str("login"))) {
    Line(119);     Script(thing);
    Line(120);     if (Call(xboxlive_user_is_signed_in).truth()) {
    Line(121);         if (Eq(G(debug), 1)) Call(show_message, Str("test1"));
    Line(122);         G(PlayerTag) = Call(xboxlive_gamertag_for_user);
                   } else if (!Call(xboxlive_user_is_signing_in).truth()) {
    Line(123);         Call(xboxlive_show_account_picker);
    Line(124);         if (Eq(G(debug), 1)) Call(show_message, Str("test0"));
                   }
               }
    Line(125); if (Eq(pressed, Str("mods"))) {
    Line(126);     Script(thing);
    Line(127);     Call(io_clear);
    Line(128);     Self(tab) = 4;
               }
    Line(129); if (Eq(pressed, Str("extra"))) {
    Line(130);     Script(thing);
    Line(131);     Script(audio_play_sound_ext, 27, 1, 0);
    Line(132);     Self(subtab) = Str("A");
    Line(133);     Self(tab) = 2;
               }
    Line(134); if (Eq(pressed, Str("exit"))) {
    Line(135);     Script(thing);
    Line(136);     Script(audio_play_sound_ext, 27, 1, 0);
    Line(137);     Call(game_end);
               }
    Line(138); if (Eq(pressed, Str("options"))) {
    Line(139);     Script(thing);
    Line(140);     Script(audio_play_sound_ext, 27, 1, 0);
    Line(141);     Self(tab) = 1;
               }
    // The event editor's tab, and the debug panel's six settings.
    Line(230); if (Eq(pressed, Str("eventedit"))) {
    Line(231);     Script(thing);
    Line(232);     Script(audio_play_sound_ext, 27, 1, 0);
    Line(233);     Self(tab) = 5;
               }
    Line(234); if (Eq(pressed, Str("goddebug"))) {
                   Script(thing);
                   if (Eq(G(debug), 1)) G(debug) = 0;
                   else G(debug) = 1;
               }
    Line(235); if (Eq(pressed, Str("introdebug"))) {
                   Script(thing);
                   if (Eq(G(goddebug_intro), 1)) G(goddebug_intro) = 0;
                   else G(goddebug_intro) = 1;
               }
    Line(236); if (Eq(pressed, Str("myst15"))) {
                   Script(thing);
                   if (Eq(G(goddebug_mystery), 0)) G(goddebug_mystery) = 1;
                   else G(goddebug_mystery) = 0;
               }
    Line(237); if (Eq(pressed, Str("myst610"))) {
                   Script(thing);
                   if (Eq(G(goddebug_mystery), 0)) G(goddebug_mystery) = 2;
                   else G(goddebug_mystery) = 0;
               }
    Line(238); if (Eq(pressed, Str("vuzad"))) {
                   Script(thing);
                   if (Eq(G(vuzad_test), true)) G(vuzad_test) = false;
                   else G(vuzad_test) = true;
               }
    Line(239); if (Eq(pressed, Str("vek2"))) {
                   Script(thing);
                   if (Eq(G(vekdemo), 2)) G(vekdemo) = 0;
                   else G(vekdemo) = 2;
               }
}

// The saved run's summary over the "continue" button: portrait, lighthouse
// keys, name, mysteries solved, doom, play time and a hint.
void Summary(kiv::Frame& frame) {
    struct Name {
        const VariableRef* grid;
        int row;
        int portrait;
    };
    static const Name kNames[] = {
        {&kv_global::LOC_cha, 35, 63},   {&kv_global::LOC_cha, 39, 67},   {&kv_global::LOC_cha, 43, 68},
        {&kv_global::LOC_cha, 47, 69},   {&kv_global::LOC_cha, 51, 70},   {&kv_global::LOC_cha, 55, 71},
        {&kv_global::LOC_cha, 59, 144},  {&kv_global::LOC_cha, 63, 172},  {&kv_global::LOC_cha, 67, 156},
        {&kv_global::LOC_cha, 71, 157},  {&kv_global::LOC_cha, 75, 162},  {&kv_global::LOC_ichi, 4, 166},
        {&kv_global::LOC_ichi, 8, 171},  {&kv_global::LOC_san, 4, 174},
    };
    kiv::Value x = Self(xx);
    Line(151); kiv::Value portrait = 0;
    Line(152); for (const Name& n : kNames)
                   if (Eq(Script(scrScript, n.row, kiv::Var(g_GlobalObject, n.grid->id)), G(continue_data)[2][3]))
                       portrait = n.portrait;
    Line(153); Call(draw_sprite, Self(sprite_index), 24, x, 0);
    Line(154); Script(text_init, 4, 16777215, 0, 0);
    Line(155); Call(draw_sprite, 0, portrait, x + kiv::Value(271), 187);
    Line(156); for (int i = 5; i <= 9; ++i)
                   if (Eq(G(continue_data)[8][i], 1)) Call(draw_sprite, 293, 0, x + kiv::Value(214 + 11 * (i - 5)), 187);
    Line(157); kiv::Value text;
               if (Ne(G(language), 1))
                   text = Call(string, G(save_name)) + Str("\r\n-------\r\n") + Call(string, G(mys_solved)) + Str(" ") +
                          Self(st_casesolved) + Str("\r\n") + Call(string, G(save_doom)) + G(ouioui) + Str("% ") +
                          Self(st_percentdoom) + Str("\r\n(") + Call(string, G(temp_time)) + Str(")\r\n");
               else
                   text = Call(string, G(save_name)) + Str("\r\n-------\r\n") + Self(st_casesolved) + Str(": ") +
                          Call(string, G(mys_solved)) + Str("\r\n") + Self(st_percentdoom) + Str(": ") +
                          Call(string, G(save_doom)) + Str("%\r\n(") + Call(string, G(temp_time)) + Str(")\r\n");
    Line(158); Script(draw_text_zel, x + kiv::Value(164), 207, text, 0);
    Line(159); Script(text_init, 2, 0, 1, 0);
    Line(160); Script(draw_text_zel, x + kiv::Value(227), 208, Call(string, G(save_name)), 0);
    Line(161); Script(draw_text_zel, x + kiv::Value(228), 208, Call(string, G(save_name)), 0);
    Line(162); if (Ne(G(language), 1)) {
    Line(163);     Script(text_init, 4, 16777215, 1, 0);
    Line(164);     Script(draw_text_hext, x + kiv::Value(227), 270, Script(scrScript, 172, G(LOC_ni)), Self(sep), 125);
               } else {
    Line(165);     Script(text_init, 4, 16777215, 0, 0);
    Line(166);     Script(draw_text_hext, x + kiv::Value(165), 269, Script(scrScript, 172, G(LOC_ni)), Self(sep), 125);
               }
}

// The way out of the event editor, the menu's own as the editor never
// changes `tab`: a button on the sheet's plate under option A's strip, and
// Escape while no field is in entry, back to the mods list the editor was
// opened from. The list is read again from the folder, so a file the
// editor has just generated stands in it (the list the tab was left with
// would still say the folder holds no mods).
void EditorWayOut(kiv::Frame& frame) {
    Line(175); Script(text_init, 2, 0, 1, 1);
    Line(176); Script(clickable_text, 10, 265, 152, 289, Str("editorback"), 0, G(newvalign)[2] - kiv::Value(1),
                      Str("< BACK TO MODS"));
    Line(177); bool escape = Call(keyboard_check_pressed, 27).truth() && Eq(Self(typing_what), Str(""));
    Line(178); if (Pressed(frame, Str("editorback")) || escape) {
    Line(179);     Script(thing);
    Line(180);     Script(audio_play_sound_ext, 27, 1, 0);
    Line(181);     Self(tab) = 4;
    Line(182);     Script(modevent_quickinit);
               }
}

// The translation-check overlay: one row of one grid, the current
// language's column on the left and the Japanese column on the right.
void Overlay(kiv::Frame& frame) {
    struct Grid {
        const VariableRef* grid;
        const char* name;
    };
    static const Grid kGrids[] = {
        {&kv_global::LOC_add, "add"},   {&kv_global::LOC_hal, "hal"},      {&kv_global::LOC_chl, "chl"},
        {&kv_global::LOC_cha, "cha"},   {&kv_global::LOC_cbt, "cbt"},      {&kv_global::LOC_enm, "enm"},
        {&kv_global::LOC_evt, "evt"},   {&kv_global::LOC_go, "go"},        {&kv_global::LOC_home, "home"},
        {&kv_global::LOC_ichi, "ichi"}, {&kv_global::LOC_mys, "mys"},      {&kv_global::LOC_ni, "ni"},
        {&kv_global::LOC_pal, "palette"}, {&kv_global::LOC_perk, "perk"},  {&kv_global::LOC_san, "san"},
        {&kv_global::LOC_small, "small"}, {&kv_global::LOC_spl, "spell"},  {&kv_global::LOC_ui, "ui"},
    };
    static kiv::Value names[18];
    Line(201); Call(draw_sprite, Self(sprite_index), 51, 0, 0);
    Line(202); if (Call(keyboard_check_pressed, 37).truth() && Gt(Self(testLine_file), 0)) Self(testLine_file) -= 1;
    Line(203); if (Call(keyboard_check_pressed, 39).truth() && Lt(Self(testLine_file), 20)) Self(testLine_file) += 1;
    Line(204); bool shift = Call(keyboard_check, 160).truth(), ctrl = Call(keyboard_check, 162).truth();
               bool up = Call(keyboard_check_pressed, 38).truth(), down = Call(keyboard_check_pressed, 40).truth();
               if (shift && ctrl && up) Self(testLine_id) += 100;
               else if (shift && ctrl && down) { if (Gt(Self(testLine_id), 100)) Self(testLine_id) -= 100; }
               else if (shift && up) Self(testLine_id) += 10;
               else if (shift && down) { if (Gt(Self(testLine_id), 10)) Self(testLine_id) -= 10; }
               else if (up) Self(testLine_id) += 1;
               else if (down) { if (Gt(Self(testLine_id), 1)) Self(testLine_id) -= 1; }
    // Files 18 to 20 (and any other number) show the first grid again.
    Line(205); int which = 0;
               for (int k = 0; k < 18; ++k)
                   if (Eq(Self(testLine_file), k)) which = k;
               kiv::Value grid = kiv::Var(g_GlobalObject, kGrids[which].grid->id);
               Self(tString) = kiv::Literal(names[which], kGrids[which].name);
    Line(206); Script(text_init, 2, 16777215, 1, 0);
               kiv::Value sep = Self(sep);
    Line(207); Script(draw_text_hext, 340, 5, Str("line: ") + Call(string, Self(testLine_id)) + Str(" / file: ") + Call(string, Self(tString)), sep, 291);
    Line(208); Script(text_init, 2, 0, 1, 0);
    Line(209); Script(draw_text_hext, 168, 33, Script(scrScript, Self(testLine_id), grid), sep, 291);
    Line(210); Script(draw_text_hext_debug, 510, 33, Script(scrScript_ext, Self(testLine_id), grid, 1), sep, 291);
    Line(211); Script(draw_text_hext, 168, 135, Str("琴 and 氤"), sep + kiv::Value(2), 260);
    Line(212); Script(draw_text_hext_debug, 510, 135, Script(scrScript_ext, Self(testLine_id), grid, 1), sep, 260);
    Line(213); Script(text_init, 2, 16777215, 1, 0);
    Line(214); Script(draw_text_hext, 540, 1, Str("(F2) Language: ") + Call(string, G(language)) + Str(" / (F3) Line break: ") + Call(string, G(short_ini)), sep, 591);
    Line(215); Script(text_init, 2, 16777215, 1, 0);
    Line(216); Script(draw_text_hext, 340, 313, Str("[PRESS 'U' TO LEAVE]          [RIGHT SIDE]: Language: 1 / Line break: 1"), sep, 591);
}

}  // namespace

KIV_EVENT(omenu_front, Draw_0) {
    // The opening's layer is drawn in the run's palette too: the frame starts
    // with the palette shader still current but its palette unbound, which
    // draws every sprite white until the call below the layer.
             Script(palette_basic);
    // The opening: a glyph typed at shrinking pauses, 120 in all.
    Line(1); if (Eq(Self(logo), 0)) {
    Line(2);     Self(logo_timer) -= 1;
    Line(3);     if (Lt(Self(logo_timer), 1) && Lt(Self(logo_teraz), 120)) {
    Line(4);         Script(audio_play_sound_ext, 42, 1, 0);
    Line(5);         Self(logo_timer) = kiv::Value(6) - kiv::Value(Self(logo_teraz)) / kiv::Value(20);
    Line(6);         Self(logo_teraz) += 1;
    Line(7);         kiv::Value n = Self(logo_teraz);
                     kiv::Value a = Call(random, 150);
                     kiv::Value b = Call(random, 150);
                     Self(logo_x).set(n, kiv::Value(341) - a + b);
    Line(8);         kiv::Value c = Call(random, 150);
                     kiv::Value d = Call(random, 150);
                     Self(logo_y).set(n, kiv::Value(168) - c + d);
    Line(9);         Self(logo_text).set(n, Call(choose, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9));
                 }
             }
    Line(10); if (Eq(Self(logo_teraz), 120) && Eq(Self(logo), 0)) {
    Line(11);     Self(logo) = 1;
    Line(12);     Self(timer) = 1;
    Line(13);     Self(xx) += 20;
    Line(14);     Self(alarm).set(0, 10);
    Line(15);     Script(audio_play_sound_ext, 62, 1, 0);
    Line(16);     Call(audio_stop_sound, 73);
              }
    Line(17); Call(draw_sprite, Self(sprite_index), 14, 0, 0);
    Line(18); Self(sek_timer) -= 1;
    Line(19); if (Eq(Self(sek_timer), 0)) {
    Line(20);     Self(sek_timer) = 10;
    Line(21);     if (Eq(Self(sek_a), 0)) Self(sek_a) = 1;
                  else Self(sek_a) = 0;
              }
    Line(22); Self(text_timer) += 0.3;
    Line(23); if (Lt(Self(text_timer), 8)) Call(draw_sprite, 258, Self(text_timer), 0, 0);
              else Call(draw_sprite, 258, kiv::Value(8) + Self(sek_a), 0, 0);
    Line(24); for (int i = 0; Lt(i, Self(logo_teraz)); ++i)
                  Call(draw_sprite, 257, Self(logo_text)[i], Self(logo_x)[i], Self(logo_y)[i]);
    Line(25); Call(draw_sprite, Self(sprite_index), 11, 0, 0);
    Line(26); Script(palette_basic);
    // The title screen.
    Line(27); if (Eq(Self(logo), 1)) {
    Line(28);     Call(draw_sprite, 130, Self(current_image)[0], 0, 0);
    Line(29);     if (Eq(Self(curtain_show), true)) Script(draw_sprite_tiled_area, 81, Self(curtain_image), 0, 0, 0, 0, 670, 540);
    Line(30);     Call(draw_sprite, 130, 32, 0, 0);
    Line(31);     if (Gt(Self(quicktrig), 5)) {
    Line(32);         Self(quicktrig) = 0;
    Line(33);         Self(specialwhat).set(0, Call(choose, 0, 0, 0, 0, 0, 0, 0, 1));
                  }
    Line(34);     Call(draw_sprite, 298, Self(specialwhat)[0], 342, 4);
    Line(35);     if (Eq(Self(clicked), 0)) {
    Line(36);         if (Ne(Self(fpscheck), true)) {
    Line(37);             Script(draw_wavy, 0, 0, 130, 1, 1, 0.05, Self(sinus));
    Line(38);             Script(draw_wavy, 0, 0, 130, 2, 1, 0.05, Self(sinus));
                      }
    Line(39);         Script(text_init, 2, 16777215, 1, 0);
    Line(40);         Script(draw_text_zel, 341, 304, Self(st_clickcontinue), 0);
                  }
              }
    // The menu, once called up.
    Line(41); if (Eq(Self(timer), 1)) {
    Line(42);     Script(gamepad_anchor, Str("triangle"), 79, 214, kiv::Value(162) + Self(xx), 205, 0);
    Line(43);     Script(gamepad_anchor, Str("square"), 79, 234, kiv::Value(162) + Self(xx), 225, 1);
    Line(44);     Script(gamepad_anchor, Str("cross"), 79, 254, kiv::Value(162) + Self(xx), 245, 2);
    Line(45);     if (Gt(Self(imago), 6)) {
    Line(46);         for (int j = 0; j <= 2; ++j) {
                          Call(draw_sprite, 314, Self(imago), 256 * j, 0);
                          Call(draw_sprite, 314, Self(imago), 256 * j, 288);
                      }
                  }
    // The event editor's sheet covers the whole room: the panel and its
    // buttons are off under it as under the extras and mods pages.
    Line(47);     if (Ne(Self(tab), 2) && Ne(Self(tab), 4) && Ne(Self(tab), 5)) Panel(frame);
    Line(48);     if (Gt(Self(imago), 5)) Call(draw_sprite, 130, 3, 0, 0);
    Line(49);     if (Eq(Self(clicked), 1) && Ne(Self(tab), 2) && Ne(Self(tab), 4) && Ne(Self(tab), 5)) Buttons(frame);
    Line(50);     Dispatch(frame);
              }
    // The change log over the what's-new caption, and the saved run's summary.
    Line(142); if (Eq(Self(logo), 1) && Eq(Self(timer), 1)) {
    Line(143);     if (Eq(Script(check_mousehover, Self(xx) + kiv::Value(1), 164, Self(xx) + kiv::Value(181), 200), true) &&
                       Ne(Self(tab), 4) && Ne(Self(tab), 5) && Eq(G(target_platform), 0)) {
    Line(144);         Call(draw_sprite, 130, 19, 0, 0);
    Line(145);         Script(text_init, 4, 16777215, 0, 0);
    Line(146);         Script(draw_text_hext, 298, 3, Script(scrScript, 1, G(LOC_ver)), 10, 365);
                   }
    Line(150);     if (Eq(Script(check_mousehover, Self(xx), 205, Self(xx) + kiv::Value(158), 222), true) &&
                       Eq(G(can_load), 1) && Ne(Self(tab), 2) && Ne(Self(tab), 5))
                       Summary(frame);
               }
    // The open page.
    Line(170); if (Eq(Self(logo), 1)) {
                   kiv::Value page = Self(tab);
    Line(171);     if (Eq(page, 1)) Script(option_tab_options);
    Line(172);     if (Eq(page, 2)) Script(option_tab_achievements);
    Line(173);     if (Eq(page, 4)) Script(option_tab_mods);
    Line(174);     if (Eq(page, 5)) {
                       Script(option_tab_eventedit);
                       EditorWayOut(frame);
                   }
               }
    Line(200); if (Eq(Self(testing_lines), true)) Overlay(frame);
}
