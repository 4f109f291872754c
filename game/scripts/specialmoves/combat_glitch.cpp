// combat_glitch(): the broken clock of a glitched fight writes one of its
// two lines, each as likely.
#include "game/scripts/specialmoves/SpecialMoves.h"

KIV_SCRIPT(combat_glitch) {
    Line(1); kiv::Value first = kv_moves::CombatRow(frame, 178);
             kiv::Value second = kv_moves::CombatRow(frame, 179);
             Script(log, Call(choose, first, second));
    return result;
}
