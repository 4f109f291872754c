// combat_burnitalldown(): the janitor's basement goes up in flames with
// the player in it: the mystery's second ending, a burn, and the fight's
// end with no reward. The burn's card says what happened.
#include "game/scripts/specialmoves/SpecialMoves.h"

KIV_SCRIPT(combat_burnitalldown) {
    Line(1); G(mystery_end_choice) = 2;
    Line(2); Script(newcard_injury, kv_object::stat_022_burn);
    Line(3); kv_moves::StoryWin(frame);
    return result;
}
