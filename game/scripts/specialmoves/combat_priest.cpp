// combat_priest(): a blow at the priest, which wears down his own counter
// by 1 + a third of perception + a quarter of strength (each rounded down).
// Once the counter is under 1 the mystery's second ending is chosen and the
// fight ends as a flight with no reward.
#include "game/scripts/specialmoves/SpecialMoves.h"

namespace {

kiv::Value PriestDamage(kiv::Frame& frame) {
    return kiv::Value(1) + Call(floor, G(perception) / kiv::Value(3)) + Call(floor, G(strength) / kiv::Value(4));
}

}  // namespace

KIV_SCRIPT(combat_priest) {
    Line(1); kv_moves::Effect(frame, kv_object::o_curtain_white);
    Line(2); kv_moves::Effect(frame, kv_object::o_effect_bloodsplat);
    Line(3); kv_moves::Sound(frame, 27);
    Line(4); Script(log, kv_moves::CombatRow(frame, 187) + Str(" ") + Call(string, PriestDamage(frame)) + Str(" ") +
                             kv_moves::CombatRow(frame, 188));
    Line(5); Self(priest_hp) -= PriestDamage(frame);
    Line(6); if (Lt(Self(priest_hp), 1)) {
                 G(mystery_end_choice) = 2;
                 kv_moves::StoryWin(frame);
             }
    return result;
}
