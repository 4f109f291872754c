// file_ini_opt_quote_values([on]): with no argument (or undefined) the current
// setting; otherwise stores the argument as it is and returns it. While it
// is true the printer writes every value in double quotes.
#include "game/scripts/ini/FileIni.h"

KIV_SCRIPT(file_ini_opt_quote_values) {
    Line(1); if (Argc() < 1 || Arg(0).isUndefined()) Return(G(g_file_ini_quote_values));
    Line(2); G(g_file_ini_quote_values) = Arg(0);
    Line(3); Return(Arg(0));
}
