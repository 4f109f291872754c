// gamepad_click(): a press latches for two steps; a press while one is
// latched changes nothing.
#include "game/kiv.h"

KIV_SCRIPT(gamepad_click) {
    Line(1); if (Eq(Self(click), 0)) {
    Line(2);     Self(click) = 1;
    Line(3);     Self(tick) = 2;
             }
    return result;
}
