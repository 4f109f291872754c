// file_ini_parse_unescape(text): the escapes of quoted text undone: "\r",
// "\n" and "\"" become a carriage return, a line feed and a double quote, in
// that order; any other backslash stays as written.
#include "game/scripts/ini/FileIni.h"

KIV_SCRIPT(file_ini_parse_unescape) {
    Line(1); kiv::Value text = Call(string_replace_all, Arg(0), Str("\\r"), Str("\r"));
    Line(2); text = Call(string_replace_all, text, Str("\\n"), Str("\n"));
    Line(3); text = Call(string_replace_all, text, Str("\\\""), Str("\""));
    Line(4); Return(text);
}
