// codexc_check(number, key): reads one pantheon entry back from the open
// save text into `check_pantheon`, as the start-up load does for all nine.
#include "game/kiv.h"

KIV_SCRIPT(codexc_check) {
    Line(1); kiv::Value number = Arg(0);
             kiv::Value key = Arg(1);
    Line(2); kiv::Value stored = Call(ini_read_string, Str("pantheon"), key, Str(""));
    Line(3); G(check_pantheon).set(number.int32(), 0, stored);
    return result;
}
