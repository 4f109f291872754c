// combat_evilreason3(): the third offering of reason takes all of it.
#include "game/scripts/specialmoves/Offering.h"

KIV_SCRIPT(combat_evilreason3) {
    Line(1); kv_moves::ThirdOffering(frame, G(sanity));
    return result;
}
