// combat_chopout(): the fire axe cuts a way out of the garden: the
// mystery's second ending and the fight's end with no reward, whatever
// health the enemy has left.
#include "game/scripts/specialmoves/SpecialMoves.h"

KIV_SCRIPT(combat_chopout) {
    Line(1); G(mystery_end_choice) = 2;
    Line(2); kv_moves::StoryWin(frame);
    return result;
}
