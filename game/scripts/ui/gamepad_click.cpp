// gamepad_click(): stands in for the UI toolkit's click latch until that is
// merged: a press closes an open latch for two steps. It leaves nothing out.
#include "game/kiv.h"

KIV_STANDIN(gamepad_click) {
    Line(1); if (Eq(Self(click), 0)) {
    Line(2);     Self(click) = 1;
    Line(3);     Self(tick) = 2;
             }
    return result;
}
