// file_ini_write_int(doc, section, key, value): stores the text of the
// value rounded down.
#include "game/scripts/ini/FileIni.h"

KIV_SCRIPT(file_ini_write_int) {
    Line(1); Script(file_ini_write_raw, Arg(0), Arg(1), Arg(2), Call(string, Call(floor, Arg(3))));
    return result;
}
