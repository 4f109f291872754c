// scr_systemload(): stands in for the save reader until it is built. It sets
// what the reader sets when the file has none of its keys: English, the plain
// wrap mode, wavy drawing and the cursor trail on, no controller; the display
// and volume settings are read from "save.ekr" when it holds them; the saved
// run's summary and the achievement marks are those of a save with no run and
// no achievement. It leaves out the other settings, the progress, the codex
// and the saved run itself.
#include "game/kiv.h"

KIV_STANDIN(scr_systemload) {
    Line(1); Call(show_debug_message, Str("scr_systemload: the save reader is not built yet; the defaults of an empty save are used"));
    Line(2); G(language) = 0;
    Line(3); G(short_ini) = 0;
    Line(4); G(wavy_ini) = 1;
    Line(5); G(screen_trail) = 1;
    Line(6); G(controller_init) = 0;
    // The display and volume settings, with the reader's defaults.
    Line(7); Call(ini_open, Str("save.ekr"));
    Line(8); G(screen_full) = Call(ini_read_real, Str("options"), Str("ful"), 1);
    Line(9); G(screen_scale) = Call(ini_read_real, Str("options"), Str("scale"), 2);
    Line(10); G(fullscreen_stretch) = Call(ini_read_real, Str("options"), Str("stretch"), 0);
    Line(11); G(volume_ini) = Call(ini_read_real, Str("options"), Str("volume"), 0.8);
    Line(12); G(sfxvolume_ini) = Call(ini_read_real, Str("options"), Str("sfxvolume"), 0.8);
    Line(13); G(bit_ini) = Call(ini_read_real, Str("options"), Str("bit"), 1);
    Line(14); G(my_palette) = Call(ini_read_real, Str("options"), Str("palette"), 1);
    Line(15); Call(ini_close);
    // No run to continue, and every achievement mark empty.
    Line(16); G(can_load) = 0;
    Line(17); G(save_name) = Str("");
    Line(18); G(save_doom) = 0;
    Line(19); G(temp_minute) = 0;
    Line(20); G(temp_second) = 0;
    Line(21); G(save_mys_01) = 0;
    Line(22); G(save_mys_02) = 0;
    Line(23); G(save_mys_03) = 0;
    Line(24); G(save_mys_04) = 0;
    Line(25); G(save_mys_05) = 0;
    Line(26); for (int row = 0; row <= 8; ++row)
                  for (int column = 0; column <= 9; ++column) G(continue_data).set(row, column, 0);
    Line(27); for (int row = 0; row <= 12; ++row)
                  for (int column = 0; column <= 8; ++column) G(achiev).set(row, column, Str(""));
    return result;
}
