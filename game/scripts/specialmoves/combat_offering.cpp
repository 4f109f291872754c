// combat_offering(): a coin offered to the ghost: 1 of the funds, whatever
// they hold, and 1 + knowledge (+2 with the chalk) from the first enemy.
#include "game/scripts/specialmoves/Ghost.h"
#include "game/scripts/specialmoves/SpecialMoves.h"

KIV_SCRIPT(combat_offering) {
    Line(1); kiv::Value chalk = kv_moves::ChalkBonus(frame);
    Line(2); kv_moves::Sound(frame, 27);
    Line(3); G(funds) -= 1;
    Line(4); kv_moves::LogRow(frame, 164);
    Line(5); Self(enemy_health) -= kiv::Value(1) + G(knowledge) + chalk;
    Line(6); kv_moves::Effect(frame, kv_object::o_curtain_white);
    return result;
}
