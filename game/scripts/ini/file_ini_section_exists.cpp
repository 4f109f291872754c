// file_ini_section_exists(doc, name): 1 when the section map has the name.
#include "game/scripts/ini/FileIni.h"

KIV_SCRIPT(file_ini_section_exists) {
    Line(1); Return(Call(ds_map_exists, Arg(0)[file_ini::kSectionMap], Arg(1)));
}
