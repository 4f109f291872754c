// combat_severkick(): the ghost's tie kicked loose: 1 and a quarter of
// knowledge (rounded down), +2 with the chalk, from the first enemy. It
// counts as an attack this turn.
#include "game/scripts/specialmoves/Ghost.h"
#include "game/scripts/specialmoves/SpecialMoves.h"

KIV_SCRIPT(combat_severkick) {
    Line(1); kiv::Value chalk = kv_moves::ChalkBonus(frame);
    Line(2); Self(attacked_this_turn) = 1;
    Line(3); kv_moves::Sound(frame, 27);
    Line(4); kv_moves::LogRow(frame, 163);
    Line(5); Self(enemy_health) -= chalk + kiv::Value(1) + Call(floor, G(knowledge) / kiv::Value(4));
    Line(6); kv_moves::Effect(frame, kv_object::o_curtain_white);
    return result;
}
