// file_ini_item_comment(payload): the item [1, payload] for a comment or a line kept as written.
#include "game/scripts/ini/FileIni.h"

KIV_SCRIPT(file_ini_item_comment) {
    Line(1); Return(ArrayOf(1, Arg(0)));
}
