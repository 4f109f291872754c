// combat_manholeb(): the manhole levered open with the crowbar: the
// mystery's trigger value gains 60.
#include "game/scripts/specialmoves/SpecialMoves.h"

KIV_SCRIPT(combat_manholeb) {
    Line(1); G(mystery_trigger).set(0, G(mystery_trigger)[0] + kiv::Value(60));
    Line(2); kv_moves::LogRow(frame, 198);
    return result;
}
