// combat_protectshiro(): the player shields the gardener this turn; the
// turn's end reads the mark and clears it.
#include "game/scripts/specialmoves/SpecialMoves.h"

KIV_SCRIPT(combat_protectshiro) {
    Line(1); kv_moves::LogRow(frame, 159);
    Line(2); Self(braced) = 1;
    return result;
}
