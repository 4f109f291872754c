// file_ini_close(doc): flushes the document, then frees it; it must not be
// used afterwards.
#include "game/scripts/ini/FileIni.h"

KIV_SCRIPT(file_ini_close) {
    Line(1); Script(file_ini_flush, Arg(0));
    Line(2); Script(file_ini_destroy, Arg(0));
    return result;
}
