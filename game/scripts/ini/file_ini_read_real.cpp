// file_ini_read_real(doc, section, key, default): the stored text read as a number.
// The default stands for a missing section or key and for NaN; infinity is
// kept. A mod file is the player's: a text that does not begin with a number
// ("" included) gives the default and a console line naming the file,
// section and key, never a script error.
#include "game/scripts/ini/FileIni.h"

KIV_SCRIPT(file_ini_read_real) {
    Line(1); kiv::Value raw = Script(file_ini_read_raw, Arg(0), Arg(1), Arg(2));
    Line(2); if (raw.isUndefined()) Return(Arg(3));
    Line(3); if (raw.isString() && !file_ini::BeginsWithNumber(raw)) {
    Line(4);     file_ini::ReportNotANumber(frame, "file_ini_read_real", Arg(0), Arg(1), Arg(2), raw);
    Line(5);     Return(Arg(3));
             }
    Line(6); kiv::Value number = Call(real, raw);
    Line(7); if (Ne(number + 1, number + 1)) Return(Arg(3));
    Line(8); Return(number);
}
