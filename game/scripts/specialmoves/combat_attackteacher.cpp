// combat_attackteacher(): a blow at the teacher that never misses: 7 when
// the side quest is completed, 9 otherwise, with no floor.
#include "game/scripts/specialmoves/SpecialMoves.h"

KIV_SCRIPT(combat_attackteacher) {
    Line(1); if (Eq(G(sidequest_completed), 1)) {
                 Self(enemy_health) -= 7;
                 Script(log, Script(scrScript, 9, G(LOC_san)));
             } else {
                 Self(enemy_health) -= 9;
                 Script(log, Script(scrScript, 8, G(LOC_san)));
             }
    Line(2); kv_moves::Effect(frame, kv_object::o_curtain_event);
    Line(3); kv_moves::Sound(frame, 74);
    return result;
}
