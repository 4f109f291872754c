// o_curtain: a sprite that slides down 8 pixels a step and goes once it has
// left the screen.
#include "game/kiv.h"

KIV_EVENT(o_curtain, Step_0) {
    Line(1); Self(y) += 8;
    Line(2); if (Gt(Self(y), 288)) Call(instance_destroy);
}
