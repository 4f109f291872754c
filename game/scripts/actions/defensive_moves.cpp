// The defensive, support and ritual moves: bracing and dodging for the
// enemy's blow at the turn's end, the combat skill bought with experience,
// and the bow and the clap of a ritual.
#include "game/scripts/actions/Actions.h"

namespace kv_actions {

// "BRACE" and "DODGE": a mark the enemy's blow at the turn's end reads.
void Guard(kiv::Frame& frame, bool brace) {
    Line(90); Sound(frame, 27);
    Line(91); if (brace) Self(move_brace) = 1;
              else Self(move_dodge) = 1;
    Line(92); Effect(frame, kv_object::o_curtain_white);
    Line(93); LogRow(frame, brace ? 183 : 184);
}

// "CMB": 5 experience buy 10 points of hit chance for the rest of the fight.
void CombatSkill(kiv::Frame& frame) {
    Line(100); if (Lt(G(experience), 5)) {
                   LogRow(frame, 195);
                   return;
               }
    Line(101); LogRow(frame, 194);
    Line(102); Self(my_exp_bonus) += 10;
    Line(103); G(experience) -= 5;
}

// "BOW" (1) and "CLAP" (0): one gesture more in the turn's sequence, which
// the turn's end compares with the ritual.
void Gesture(kiv::Frame& frame, bool bow) {
    Line(105); Self(attacked_this_turn) = 1;
    Line(106); LogRow(frame, bow ? 200 : 201);
    Line(107); Sound(frame, 41);
    Line(108); G(ritual).set(1, 0, true);
    Line(109); Self(temp_ritual).set(G(ritual)[0][0].int32(), bow ? 1 : 0);
    Line(110); G(ritual).set(0, 0, G(ritual)[0][0] + 1);
}

}  // namespace kv_actions
