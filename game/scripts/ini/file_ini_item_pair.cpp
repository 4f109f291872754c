// file_ini_item_pair(payload): the item [2, payload] for a pair record.
#include "game/scripts/ini/FileIni.h"

KIV_SCRIPT(file_ini_item_pair) {
    Line(1); Return(ArrayOf(2, Arg(0)));
}
