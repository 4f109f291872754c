// file_ini_write_string(doc, section, key, value): stores the value's text
// (a whole number without decimals, another number with two).
#include "game/scripts/ini/FileIni.h"

KIV_SCRIPT(file_ini_write_string) {
    Line(1); Script(file_ini_write_raw, Arg(0), Arg(1), Arg(2), Call(string, Arg(3)));
    return result;
}
