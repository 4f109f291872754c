// file_ini_read_raw(doc, section, key): the key's value as stored; undefined
// when the section or the key is missing.
#include "game/scripts/ini/FileIni.h"

using namespace file_ini;

KIV_SCRIPT(file_ini_read_raw) {
    Line(1); kiv::Value section = Call(ds_map_find_value, Arg(0)[kSectionMap], Arg(1));
    Line(2); if (section.isUndefined()) Return(kiv::Value());
    Line(3); kiv::Value pair = Call(ds_map_find_value, section[kPairMap], Arg(2));
    Line(4); if (pair.isUndefined()) Return(kiv::Value());
    Line(5); Return(pair[kValue]);
}
