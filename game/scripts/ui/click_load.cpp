// click_load(): each step, a latched press runs out after two steps. An
// instance without the latch is left alone.
#include "game/kiv.h"

KIV_SCRIPT(click_load) {
    Line(1); if (Call(variable_instance_exists, Self(id), Str("tick")).truth() &&
                 Call(variable_instance_exists, Self(id), Str("click")).truth()) {
    Line(2);     if (Gt(Self(tick), 0)) Self(tick) -= 1;
    Line(3);     if (Eq(Self(tick), 0)) Self(click) = 0;
             }
    return result;
}
