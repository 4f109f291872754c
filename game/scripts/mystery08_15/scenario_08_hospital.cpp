// scenario_08_hospital(): the hospital mystery's eight stages, all alike and
// on no town place: the hospital screen moves the stages on by itself.
#include "game/scripts/mystery08_15/StageBooks.h"

KIV_SCRIPT(scenario_08_hospital) {
    for (int s = 1; s <= 8; ++s) {
        Line(s); Script(script_mystery_ext, s, 99, Str(""), Str(""), 7, 4);
    }
    return result;
}
