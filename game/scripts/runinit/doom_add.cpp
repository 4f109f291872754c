// doom_add(n): the one way the run's doom grows or shrinks; while the player is
// on the run, what is added is also counted toward the heiress's total.
#include "game/kiv.h"

KIV_SCRIPT(doom_add) {
    Line(1); G(doom) += Arg(0);
    Line(2); if (Gt(Arg(0), 0) && Eq(G(status_ontherun), 1)) G(heiress).set(0, G(heiress)[0] + Arg(0));
    return result;
}
