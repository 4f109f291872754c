// combat_evilstamina1(): the first offering of stamina: 2 of it lost, and
// the stamina offerings advance by one.
#include "game/scripts/specialmoves/Offering.h"

KIV_SCRIPT(combat_evilstamina1) {
    Line(1); kv_moves::Sound(frame, 27);
    Line(2); Script(event_stamina_loss, 2);
    Line(3); kv_moves::OfferingEffects(frame);
    Line(4); kv_moves::LogRow(frame, 165);
    Line(5); Self(something_progressa) += 1;
    return result;
}
