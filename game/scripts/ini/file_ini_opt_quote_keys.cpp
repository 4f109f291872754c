// file_ini_opt_quote_keys([on]): with no argument (or undefined) the current
// setting; otherwise stores the argument as it is and returns it. While it
// is true the printer writes every key in double quotes.
#include "game/scripts/ini/FileIni.h"

KIV_SCRIPT(file_ini_opt_quote_keys) {
    Line(1); if (Argc() < 1 || Arg(0).isUndefined()) Return(G(g_file_ini_quote_keys));
    Line(2); G(g_file_ini_quote_keys) = Arg(0);
    Line(3); Return(Arg(0));
}
