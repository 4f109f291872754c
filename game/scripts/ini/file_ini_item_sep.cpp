// file_ini_item_sep(payload): the item [0, payload] for a run of white space.
#include "game/scripts/ini/FileIni.h"

KIV_SCRIPT(file_ini_item_sep) {
    Line(1); Return(ArrayOf(0, Arg(0)));
}
