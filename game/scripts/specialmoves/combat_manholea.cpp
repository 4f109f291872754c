// combat_manholea(): the manhole pried at bare-handed: the mystery's
// trigger value gains 20 or 30, each as likely.
#include "game/scripts/specialmoves/SpecialMoves.h"

KIV_SCRIPT(combat_manholea) {
    Line(1); G(mystery_trigger).set(0, G(mystery_trigger)[0] + Call(choose, 20, 30));
    Line(2); kv_moves::LogRow(frame, 196);
    Line(3); kv_moves::LogRow(frame, 197);
    return result;
}
