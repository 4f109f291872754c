// file_ini_read_string(doc, section, key, default): the stored value, or the
// default when the section or key is missing (an empty value stays "").
#include "game/scripts/ini/FileIni.h"

KIV_SCRIPT(file_ini_read_string) {
    Line(1); kiv::Value raw = Script(file_ini_read_raw, Arg(0), Arg(1), Arg(2));
    Line(2); if (raw.isUndefined()) Return(Arg(3));
    Line(3); Return(raw);
}
