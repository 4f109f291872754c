// combat_rambling(): rambling words cost 1 doom and roll against perception
// on every use. While the fight still grants spell rolls, a roll within
// perception brings a new spell and one above it 2 experience; the use that
// spends the last roll, and every use after, says that none is left.
#include "game/scripts/specialmoves/SpecialMoves.h"

KIV_SCRIPT(combat_rambling) {
    Line(1); kv_moves::Sound(frame, 27);
    Line(2); Script(doom_add, 1);
    Line(3); kv_moves::Effect(frame, kv_object::o_curtain_white);
    Line(4); Self(check) = Call(irandom, 12);
    Line(5); if (Gt(Self(rambler), 0)) {
                 if (Le(Self(check), G(perception))) {
                     kv_moves::LogRow(frame, 189);
                     Script(newcard_spell);
                 } else {
                     kv_moves::LogRow(frame, 190);
                     G(experience) += 2;
                 }
                 Self(rambler) -= 1;
             }
    Line(6); if (Eq(Self(rambler), 0)) kv_moves::LogRow(frame, 191);
    return result;
}
