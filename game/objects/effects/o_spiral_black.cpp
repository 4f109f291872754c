// o_spiral_black: a marker of the old-god selection screens that turns its
// angle each step and draws nothing.
#include "game/kiv.h"

KIV_EVENT(o_spiral_black, Create_0) {
    Line(1); Self(x) = 341;
    Line(2); Self(y) = 168;
    Line(3); Self(angle) = 0;
    Line(4); Self(imm) = 0;
}

KIV_EVENT(o_spiral_black, Step_0) {
    Line(1); Self(angle) += 0.5;
}

KIV_EVENT(o_spiral_black, Draw_0) {}
