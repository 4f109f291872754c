// combat_minivan(): the player breaks into the minivan and takes the
// flamethrower from it. Nothing marks the van as broken into, so every use
// finds it again.
#include "game/scripts/specialmoves/SpecialMoves.h"

KIV_SCRIPT(combat_minivan) {
    Line(1); if (Eq(Self(broken), false)) {
                 kv_moves::LogRow(frame, 157);
                 Script(newcard_item, kv_object::itm_114_flamethrower);
                 kv_moves::Effect(frame, kv_object::o_curtain_white);
                 kv_moves::Sound(frame, 49);
             } else {
                 kv_moves::LogRow(frame, 158);
             }
    return result;
}
