// combat_action_eye(name): "EYE" opens the enemy assessment panel, and the
// first time in a fight while ally 20 is with the player the ally comments
// and the player gains 7 experience; "+" raises the next attack's hit
// chance by 10 (boosts add up until an attack spends them); "GLITCH", which
// the broken clocks of two enemies call, logs one of its two lines.
#include "game/scripts/specialmoves/SpecialMoves.h"

namespace {

using namespace kv_moves;

void Eye(kiv::Frame& frame) {
    Line(2); Self(eye_display) = true;
    Line(3); if (Eq(Self(eye_displayed), false) && Gt(G(ally_uchida), 0)) {
                 Script(log, TranslArray(ally20)[4]);
                 G(experience) += 7;
                 Self(eye_displayed) = true;
             }
}

void Boost(kiv::Frame& frame) {
    Line(12); Sound(frame, 27);
    Line(13); Self(boost_chance) += 10;
}

void Glitch(kiv::Frame& frame) {
    Line(22); kiv::Value first = CombatRow(frame, 178);
              kiv::Value second = CombatRow(frame, 179);
              Script(log, Call(choose, first, second));
}

}  // namespace

KIV_SCRIPT(combat_action_eye) {
    Line(1); kv_moves::RunMove(frame, Arg(0), {{"GLITCH", Glitch}, {"+", Boost}, {"EYE", Eye}});
    return result;
}
