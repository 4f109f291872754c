// click_init(): the click latch of a screen or card that offers buttons.
#include "game/kiv.h"

KIV_SCRIPT(click_init) {
    Line(1); Self(click) = 0;
    Line(2); Self(tick) = 0;
    Line(3); Self(thing_pressed) = Str("");
    return result;
}
