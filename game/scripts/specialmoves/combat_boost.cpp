// combat_boost(): the next attack's hit chance rises by 10; boosts add up
// until an attack spends them.
#include "game/scripts/specialmoves/SpecialMoves.h"

KIV_SCRIPT(combat_boost) {
    Line(1); kv_moves::Sound(frame, 27);
    Line(2); Self(boost_chance) += 10;
    return result;
}
