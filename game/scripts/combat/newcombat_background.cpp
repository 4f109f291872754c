// newcombat_background(frame): the combat background sheet's frame drawn
// behind the enemy.
#include "game/kiv.h"

KIV_SCRIPT(newcombat_background) {
    Line(1); Self(my_background) = Arg(0);
    return result;
}
