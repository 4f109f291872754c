// file_ini_print_rf_trim(text): true when the text would not survive the
// trimming the reader gives unquoted text: it is empty, or begins or ends
// with a space or a tab.
#include "game/scripts/ini/FileIni.h"

KIV_SCRIPT(file_ini_print_rf_trim) {
    Line(1); kiv::Value n = Call(string_length, Arg(0));
    Line(2); if (Eq(n, 0)) Return(true);
    Line(3); if (Gt(Call(string_pos, Call(string_char_at, Arg(0), 1), Str(" \t")), 0)) Return(true);
    Line(4); Return(Gt(Call(string_pos, Call(string_char_at, Arg(0), n), Str(" \t")), 0));
}
