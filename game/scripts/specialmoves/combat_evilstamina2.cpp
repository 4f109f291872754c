// combat_evilstamina2(): the second offering of stamina: all of it above 3
// for two steps of the stamina offerings; at 3 or less it is refused.
#include "game/scripts/specialmoves/Offering.h"

KIV_SCRIPT(combat_evilstamina2) {
    Line(1); kv_moves::SecondOffering(frame, G(body), Self(something_progressa), 166);
    return result;
}
