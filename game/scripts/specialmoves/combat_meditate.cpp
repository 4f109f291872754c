// combat_meditate(): meditation trades 2 stamina for 1 reason, the gain
// first.
#include "game/scripts/specialmoves/SpecialMoves.h"

KIV_SCRIPT(combat_meditate) {
    Line(1); kv_moves::Sound(frame, 27);
    Line(2); Script(event_reason_loss, -1);
    Line(3); Script(event_stamina_loss, 2);
    Line(4); kv_moves::Effect(frame, kv_object::o_curtain_white);
    Line(5); kv_moves::LogRow(frame, 186);
    return result;
}
