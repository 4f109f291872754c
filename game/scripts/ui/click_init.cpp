// click_init(): stands in for the UI toolkit's click latch until that is
// merged: the caller's latch starts open (`click` 0, `tick` 0) with no button
// pressed. It leaves nothing out.
#include "game/kiv.h"

KIV_STANDIN(click_init) {
    Line(1); Self(click) = 0;
    Line(2); Self(tick) = 0;
    Line(3); Self(thing_pressed) = Str("");
    return result;
}
