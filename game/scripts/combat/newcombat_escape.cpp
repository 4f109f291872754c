// newcombat_escape(can_run): whether the player may try to flee this fight.
#include "game/kiv.h"

KIV_SCRIPT(newcombat_escape) {
    Line(1); Self(can_run) = Arg(0);
    return result;
}
