// scr_openini(file): makes the file the open INI document (a name that is not
// a text opens nothing and leaves an open document open).
#include "game/kiv.h"

KIV_SCRIPT(scr_openini) {
    Line(1); if (Arg(0).isString()) Call(ini_open, Arg(0));
             else Call(ini_open, Str(""));
    return result;
}
