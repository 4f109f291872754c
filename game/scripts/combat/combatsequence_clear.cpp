// combatsequence_clear(): the "clear" button: the plan emptied, the tutorial
// hints shown again, the press consumed. The budget and the clock stay.
#include "game/kiv.h"
#include "game/scripts/combat/Turn.h"

KIV_SCRIPT(combatsequence_clear) {
    Line(1); Self(tutorial_kick) = 0;
             Self(tutorial_improv) = 0;
    Line(2); Self(thing_pressed) = Str("");
    Line(3); Self(slot_taken) = 0;
    Line(4); for (int i = 1; i <= 8; ++i) {
                 EmptyPlanRow(i);
             }
    Line(5); Self(slot_now) = 1;
    return result;
}
