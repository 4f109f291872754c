// combat_evilreason2(): the second offering of reason: all of it above 3
// for two steps of the reason offerings; at 3 or less it is refused.
#include "game/scripts/specialmoves/Offering.h"

KIV_SCRIPT(combat_evilreason2) {
    Line(1); kv_moves::SecondOffering(frame, G(sanity), Self(something_progressb), 168);
    return result;
}
