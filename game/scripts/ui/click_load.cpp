// click_load(): stands in for the UI toolkit's click latch until that is
// merged: once per step the latch's count runs down and, at 0, the latch
// opens again. It leaves nothing out.
#include "game/kiv.h"

KIV_STANDIN(click_load) {
    Line(1); if (Gt(Self(tick), 0)) {
    Line(2);     Self(tick) -= 1;
    Line(3);     if (Eq(Self(tick), 0)) Self(click) = 0;
             }
    return result;
}
