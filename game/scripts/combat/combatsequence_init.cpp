// combatsequence_init(): the turn planner at rest: eight empty action rows
// [0, ""], the full budget of 200, the clock's marker at 310, turn 1 and no
// banner. Row 0 of `slot` is never touched.
#include "game/kiv.h"

KIV_SCRIPT(combatsequence_init) {
    Line(1); Self(slot_max) = 200;
             Self(slot_taken) = 0;
    Line(2); for (int i = 1; i <= 8; ++i) {
                 Self(slot).set(i, 0, 0);
                 Self(slot).set(i, 1, Str(""));
             }
    Line(3); Self(slot_now) = 1;
             Self(runner) = 310;
             Self(turn_active) = false;
             Self(turn) = 1;
             Self(turn_display) = false;
             Self(turn_fade) = 0;
    return result;
}
