// file_ini_string_reader_sub(buffer, start, end): the bytes [start, end) of
// the reader buffer as a string ("" for an empty range; a range past the end
// of the text gives the bytes up to the end).
#include "game/scripts/ini/FileIni.h"

KIV_SCRIPT(file_ini_string_reader_sub) {
    Line(1); kiv::Value n = Arg(2) - Arg(1);
    Line(2); if (Le(n, 0)) Return(Str(""));
    Line(3); kiv::Value cut = Call(buffer_create, n, 0, 1);
    Line(4); Call(buffer_copy, Arg(0), Arg(1), n, cut, 0);
    Line(5); kiv::Value text = Call(buffer_read, cut, 11);
    Line(6); Call(buffer_delete, cut);
    Line(7); Return(text);
}
