// combat_evilstamina3(): the third offering of stamina takes all of it.
#include "game/scripts/specialmoves/Offering.h"

KIV_SCRIPT(combat_evilstamina3) {
    Line(1); kv_moves::ThirdOffering(frame, G(body));
    return result;
}
