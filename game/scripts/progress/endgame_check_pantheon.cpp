// endgame_check_pantheon(): every pantheon entry of rows 1 to 5 that an old
// god card marked "yes" this run takes its row's token.
#include "game/scripts/progress/Progress.h"

KIV_SCRIPT(endgame_check_pantheon) {
    for (int n = 1; n <= 5; ++n) {
        Line(1); if (Eq(G(check_pantheon)[n][0], Str("yes"))) {
        Line(2);     G(check_pantheon).set(n, 0, kv_progress::PantheonToken(n));
                 }
    }
    return result;
}
