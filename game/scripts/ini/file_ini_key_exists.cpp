// file_ini_key_exists(doc, section, key): false when the section is missing;
// otherwise the pair map's answer, 1 or 0.
#include "game/scripts/ini/FileIni.h"

using namespace file_ini;

KIV_SCRIPT(file_ini_key_exists) {
    Line(1); kiv::Value section = Call(ds_map_find_value, Arg(0)[kSectionMap], Arg(1));
    Line(2); if (section.isUndefined()) Return(false);
    Line(3); Return(Call(ds_map_exists, section[kPairMap], Arg(2)));
}
