// file_ini_write_real(doc, section, key, value): stores the number's text. A
// value that is not whole (beyond the compare tolerance) is written with 16
// fixed decimals, trailing zeros (and a bare point) cut: the exact digits of
// the stored double to the 16th decimal. Otherwise the text is the one
// `string` gives (7, 3.00 for 3.000001, inf).
#include "game/scripts/ini/FileIni.h"

KIV_SCRIPT(file_ini_write_real) {
    Line(1); kiv::Value text;
    Line(2); if (Ne(Arg(3), Call(round, Arg(3)))) {
    Line(3);     text = Call(string_format, Arg(3), 0, 16);
    Line(4);     kiv::Value n = Call(string_byte_length, text);
    Line(5);     kiv::Value i = n;
    Line(6);     while (Gt(i, 0)) {
    Line(7);         kiv::Value byte = Call(string_byte_at, text, i);
    Line(8);         if (Eq(byte, 48)) {
                         i -= 1;
                         continue;
                     }
    Line(9);         if (Eq(byte, 46)) i -= 1;
    Line(10);        break;
                 }
    Line(11);    if (Lt(i, n)) text = Call(string_copy, text, 1, i);
             } else {
    Line(12);    text = Call(string, Arg(3));
             }
    Line(13); Script(file_ini_write_raw, Arg(0), Arg(1), Arg(2), text);
    return result;
}
