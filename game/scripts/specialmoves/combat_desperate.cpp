// combat_desperate(): the desperate struggle doubles the damage of the
// attacks that fire later in this turn, once a fight.
#include "game/scripts/specialmoves/SpecialMoves.h"

KIV_SCRIPT(combat_desperate) {
    Line(1); kv_moves::Sound(frame, 27);
    Line(2); Self(desp_done) = true;
    Line(3); Self(desp_mod) = 2;
    Line(4); kv_moves::Effect(frame, kv_object::o_curtain_white);
    Line(5); kv_moves::LogRow(frame, 185);
    return result;
}
