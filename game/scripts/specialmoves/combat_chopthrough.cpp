// combat_chopthrough(): the fire axe hacks through the hedge to the road;
// the scene changes to the parked minivan.
#include "game/scripts/specialmoves/SpecialMoves.h"

KIV_SCRIPT(combat_chopthrough) {
    Line(1); kv_moves::Effect(frame, kv_object::o_curtain_event);
    Line(2); kv_moves::Sound(frame, 58);
    Line(3); kv_moves::LogRow(frame, 161);
    Line(4); Self(my_background) = 30;
    return result;
}
