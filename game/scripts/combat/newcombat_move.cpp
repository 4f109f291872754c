// newcombat_move(from, to, period): the first layer's two x positions; it
// starts at `from` and switches every `period` steps.
#include "game/kiv.h"

KIV_SCRIPT(newcombat_move) {
    Line(1); Self(xx11) = Arg(0);
             Self(xx12) = Arg(1);
             Self(xx1now) = Self(xx11);
    Line(2); Self(xx1time) = Arg(2);
             Self(xx1timemaks) = Self(xx1time);
    return result;
}
