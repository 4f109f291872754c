// gameinit_ally(): stands in for the allies' reset until the allies are built:
// no allies, the first two named allies' flags and the five cells of the
// ally row cleared. It leaves out the flags of the other named allies.
#include "game/kiv.h"

KIV_STANDIN(gameinit_ally) {
    Line(1); Call(show_debug_message, Str("gameinit_ally: the allies are not built yet; only the first named allies are reset"));
    Line(2); G(allies) = 0;
    Line(3); G(ally_junko) = 0;
    Line(4); G(ally_iwa) = 0;
    Line(5); for (int i = 1; i <= 5; ++i) G(ally).set(i, 0);
    return result;
}
