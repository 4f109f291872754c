// new_townstatus_load(kind): a continued run's status comes back silently:
// its row and flag as a draw gives them, with no pool, no card and no doom.
#include "game/scripts/town/TownStatus.h"

KIV_SCRIPT(new_townstatus_load) {
    Line(1); for (int k = 1; k <= 15; ++k) {
                 if (!Eq(Arg(0), k)) continue;
    Line(2);     G(townstatus).set(G(townstatus_count).get().int32(), 0, kv_townstatus::ListText(frame, k));
    Line(3);     Script(script_townstatus_load, kv_townstatus::KindOf(k).icon);
    Line(4);     kv_townstatus::SetFlag(k);
             }
    Line(5); G(townstatus_count) += 1;
    return result;
}
