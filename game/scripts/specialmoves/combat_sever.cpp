// combat_sever(): the ghost's tie to the world cut with the weapon: 1, half
// the weapon's damage and a quarter of knowledge (each rounded down), +2
// with the chalk, from the first enemy. It counts as an attack this turn.
#include "game/scripts/specialmoves/Ghost.h"
#include "game/scripts/specialmoves/SpecialMoves.h"

KIV_SCRIPT(combat_sever) {
    Line(1); kiv::Value chalk = kv_moves::ChalkBonus(frame);
    Line(2); Self(attacked_this_turn) = 1;
    Line(3); kv_moves::Sound(frame, 27);
    Line(4); kv_moves::LogRow(frame, 163);
    Line(5); Self(enemy_health) -= chalk + Call(floor, G(item_eq_damage) / kiv::Value(2)) +
                                   Call(floor, G(knowledge) / kiv::Value(4)) + kiv::Value(1);
    Line(6); kv_moves::Effect(frame, kv_object::o_curtain_white);
    return result;
}
