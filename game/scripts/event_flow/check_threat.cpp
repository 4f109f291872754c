// check_threat(): a town map keeps the threat of locations 1 to 6 at 3 or
// below, one step a visit.
#include "game/kiv.h"

KIV_SCRIPT(check_threat) {
    Line(1); for (int i = 1; i <= 6; ++i)
                 if (Gt(G(map_threat)[i], 3)) G(map_threat).set(i, G(map_threat)[i] - 1);
    return result;
}
