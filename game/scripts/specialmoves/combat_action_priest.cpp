// combat_action_priest(name): "PRIEST", a blow at the priest that wears
// down his own counter by 1 + a third of perception + a quarter of strength
// (each rounded down); once the counter is under 1 the mystery's second
// ending is chosen and the fight ends with no reward. "DESP", the desperate
// struggle: the attacks that fire later in this turn deal double damage.
#include "game/scripts/specialmoves/SpecialMoves.h"

namespace {

using namespace kv_moves;

kiv::Value PriestDamage(kiv::Frame& frame) {
    return kiv::Value(1) + Call(floor, G(perception) / kiv::Value(3)) + Call(floor, G(strength) / kiv::Value(4));
}

void Priest(kiv::Frame& frame) {
    Line(2); Effect(frame, kv_object::o_curtain_white);
    Line(3); Effect(frame, kv_object::o_effect_bloodsplat);
    Line(4); Sound(frame, 27);
    Line(5); Script(log, CombatRow(frame, 187) + Str(" ") + Call(string, PriestDamage(frame)) + Str(" ") + CombatRow(frame, 188));
    Line(6); Self(priest_hp) -= PriestDamage(frame);
    Line(7); if (Lt(Self(priest_hp), 1)) {
                 G(mystery_end_choice) = 2;
                 StoryWin(frame);
             }
}

void Desperate(kiv::Frame& frame) {
    Line(12); Sound(frame, 27);
    Line(13); Self(desp_done) = true;
    Line(14); Self(desp_mod) = 2;
    Line(15); Effect(frame, kv_object::o_curtain_white);
    Line(16); LogRow(frame, 185);
}

}  // namespace

KIV_SCRIPT(combat_action_priest) {
    Line(1); kv_moves::RunMove(frame, Arg(0), {{"DESP", Desperate}, {"PRIEST", Priest}});
    return result;
}
