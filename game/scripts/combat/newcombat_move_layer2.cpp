// newcombat_move_layer2(from, to, period): the same for the second layer.
#include "game/kiv.h"

KIV_SCRIPT(newcombat_move_layer2) {
    Line(1); Self(xx21) = Arg(0);
             Self(xx22) = Arg(1);
             Self(xx2now) = Self(xx21);
    Line(2); Self(xx2time) = Arg(2);
             Self(xx2timemaks) = Self(xx2time);
    return result;
}
