// combat_pray(): a prayer trades 2 reason for 1 stamina, the gain first.
#include "game/scripts/specialmoves/SpecialMoves.h"

KIV_SCRIPT(combat_pray) {
    Line(1); kv_moves::Sound(frame, 27);
    Line(2); Script(event_stamina_loss, -1);
    Line(3); Script(event_reason_loss, 2);
    Line(4); kv_moves::Effect(frame, kv_object::o_curtain_white);
    Line(5); kv_moves::LogRow(frame, 192);
    return result;
}
