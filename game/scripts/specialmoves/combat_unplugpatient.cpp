// combat_unplugpatient(): a dreaming patient unplugged starves the dream
// devourer of 15 health, with no floor, and costs the player 3 reason; the
// fight remembers that a patient died.
#include "game/scripts/specialmoves/SpecialMoves.h"

KIV_SCRIPT(combat_unplugpatient) {
    Line(1); Self(patient_killed) = true;
    Line(2); kv_moves::Effect(frame, kv_object::o_curtain_white);
    Line(3); kv_moves::Sound(frame, 27);
    Line(4); kv_moves::LogRow(frame, 176);
    Line(5); kv_moves::LogRow(frame, 177);
    Line(6); Self(enemy_health) -= 15;
    Line(7); Script(event_reason_loss, 3);
    return result;
}
