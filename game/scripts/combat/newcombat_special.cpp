// newcombat_special(special): whether the enemy makes strong attacks.
#include "game/kiv.h"

KIV_SCRIPT(newcombat_special) {
    Line(1); Self(special) = Arg(0);
    return result;
}
