// combat_leadshiro(): the gardener is led one step further; the eleventh
// step, and any after, takes him out of the garden: the mystery's second
// ending and the fight's end with no reward.
#include "game/scripts/specialmoves/SpecialMoves.h"

KIV_SCRIPT(combat_leadshiro) {
    Line(1); kv_moves::LogRow(frame, 160);
    Line(2); Self(walked) += 1;
    Line(3); Call(show_debug_message, Str("walked ") + Call(string, Self(walked)));
    Line(4); if (Gt(Self(walked), 10)) {
                 G(mystery_end_choice) = 2;
                 kv_moves::StoryWin(frame);
             }
    return result;
}
