// script_townstatus_load(icon): the icon of the row being replayed; no card.
#include "game/kiv.h"

KIV_SCRIPT(script_townstatus_load) {
    Line(1); G(townstatus).set(G(townstatus_count).get().int32(), 1, Arg(0));
    return result;
}
