// scr_systemload(): stands in for the save reader until it is built. It opens
// the save ("save.ekr" on the desktop, the loaded buffer's text on the console
// platform), reads the settings (sections [translation], [city] and
// [options]) with their defaults, so a first run without a save gets the
// defaults, and closes the save again. The saved run's summary and the
// achievement marks are those of a save with no run and no achievement. It
// leaves out the ending flags, the pantheon, the bestiary, the event codex and
// the saved run.
#include <string>

#include "game/kiv.h"

KIV_STANDIN(scr_systemload) {
    kiv::Value text;  // the loaded buffer's text (console platform)
    Line(1); if (Eq(G(target_platform), 1)) {
    Line(2);     kiv::Value id = Call(ds_map_find_value, Self(async_load), Str("id"));
    Line(3);     kiv::Value status = Call(ds_map_find_value, Self(async_load), Str("status"));
    Line(4);     kiv::Value error = Call(ds_map_find_value, Self(async_load), Str("error"));
    Line(5);     if (Eq(id, G(saveid))) {
    Line(6);         Call(buffer_delete, G(savebuff));
    Line(7);         Call(show_debug_message, Str("saved data status ") + Call(string, status) + Str(" error ") + Call(string, error));
                     // A save's completion opens no document: nothing to read.
                     return result;
                 }
    Line(8);     if (!Eq(id, G(loadid))) return result;
    Line(9);     text = Call(buffer_read, G(loadbuff), 11);
    Line(10);    Call(ini_open_from_string, text);
             } else {
    Line(11);    Script(scr_openini, Str("save.ekr"));
             }
    // [translation]: the wrap mode is set again by the title menu.
    Line(12); G(short_ini) = 0;
    // [city]: the town planner's grid.
    static const int kCityCells[][2] = {{0, 1}, {0, 2}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {2, 2},
                                        {2, 3}, {2, 4}, {3, 1}, {3, 2}, {3, 3}, {4, 1}, {4, 2}, {4, 3},
                                        {4, 4}, {5, 1}, {5, 2}, {5, 3}, {9, 1}, {9, 2}, {9, 3}};
    Line(13); for (const auto& cell : kCityCells) {
                  std::string key = std::to_string(cell[0]) + "," + std::to_string(cell[1]);
                  G(cityaction).set(cell[0], cell[1], Call(ini_read_real, Str("city"), kiv::Value(key.c_str()), 0));
              }
    // [options]
    Line(14); G(wavy_ini) = Call(ini_read_real, Str("options"), Str("wavy"), 1);
    Line(15); G(intro_ini) = Call(ini_read_real, Str("options"), Str("intro"), 1);
    Line(16); G(mystery_tip) = Call(ini_read_real, Str("options"), Str("mysterytip"), 1);
    Line(17); G(display_allowfilter) = Call(ini_read_real, Str("options"), Str("filter"), 0);
    Line(18); G(volume_ini) = Call(ini_read_real, Str("options"), Str("volume"), 0.8);
    Line(19); G(sfxvolume_ini) = Call(ini_read_real, Str("options"), Str("sfxvolume"), 0.8);
    Line(20); G(screen_full) = Call(ini_read_real, Str("options"), Str("ful"), 1);
    Line(21); G(screen_fps) = Call(ini_read_real, Str("options"), Str("fps"), 0);
    Line(22); G(screen_scale) = Call(ini_read_real, Str("options"), Str("scale"), 2);
    Line(23); G(screen_trail) = Call(ini_read_real, Str("options"), Str("trail"), 1);
    Line(24); G(bright_ini) = Call(ini_read_real, Str("options"), Str("bright"), 1);
    Line(25); G(bit_ini) = Call(ini_read_real, Str("options"), Str("bit"), 1);
    Line(26); G(bit_line) = 0;
    Line(27); G(bit_dirt) = 0;
    Line(28); G(language) = Call(ini_read_real, Str("options"), Str("language"), 0);
    Line(29); G(my_palette) = Call(ini_read_real, Str("options"), Str("palette"), 1);
    Line(30); G(display_math_event) = Call(ini_read_real, Str("options"), Str("math"), 0);
    Line(31); G(display_ui_plus) = Call(ini_read_real, Str("options"), Str("uiplus"), 0);
    Line(32); G(fullscreen_display) = Call(ini_read_real, Str("options"), Str("border"), 0);
    Line(33); G(fullscreen_stretch) = Call(ini_read_real, Str("options"), Str("stretch"), 0);
    Line(34); G(askagain_ini) = Call(ini_read_real, Str("options"), Str("askagain"), 0);
    Line(35); G(controller_init) = Call(ini_read_real, Str("options"), Str("controller"), 0);
    Line(36); G(neighbor_init) = Call(ini_read_real, Str("options"), Str("neighbor"), 1);
    Line(37); G(suitcase_init) = Call(ini_read_real, Str("options"), Str("suitcase"), 0);
    Line(38); G(cardpack_init) = Call(ini_read_real, Str("options"), Str("cardpack"), 0);
    // No run to continue, and every achievement mark empty.
    Line(39); G(can_load) = 0;
    Line(40); G(save_name) = Str("");
    Line(41); G(save_doom) = 0;
    Line(42); G(temp_minute) = 0;
    Line(43); G(temp_second) = 0;
    Line(44); G(save_mys_01) = 0;
    Line(45); G(save_mys_02) = 0;
    Line(46); G(save_mys_03) = 0;
    Line(47); G(save_mys_04) = 0;
    Line(48); G(save_mys_05) = 0;
    Line(49); for (int row = 0; row <= 8; ++row)
                  for (int column = 0; column <= 9; ++column) G(continue_data).set(row, column, 0);
    Line(50); for (int row = 0; row <= 12; ++row)
                  for (int column = 0; column <= 8; ++column) G(achiev).set(row, column, Str(""));
    Line(51); if (Eq(G(target_platform), 1)) {
    Line(52);     Call(ini_close);
    Line(53);     Call(buffer_delete, G(loadbuff));
    Line(54);     Call(show_debug_message, Str("read string from buffer ") + text);
              } else {
    Line(55);     Script(scr_closeini);
              }
    return result;
}
