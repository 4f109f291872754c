// nenm_051_timewarper: enemy 51, the time warper. It can be fled, makes no
// strong attacks and gives no reward; it offers the ramble, and runs its
// fight on a clock of its own, its body flickering between four pictures
// and the last three queued rows of a turn glitching.
#include "game/objects/combat/EnemyRoster.h"
#include "game/objects/combat/OwnClock.h"

namespace {

void Own051(kiv::Frame& frame, kv_combat::SetUpStage stage) {
    if (stage == kv_combat::SetUpStage::AfterMoves) {
        Line(15); Self(combat_specialmoves).set(0, 3);
    }
}

}  // namespace

KIV_EVENT(nenm_051_timewarper, Create_0) { kv_combat::SetUpRosterEnemy(frame, 51, Own051); }

KIV_EVENT(nenm_051_timewarper, Step_0) {
    Line(1); Self(enemy_sprite).set(0, 3, Call(choose, 108, 109, 110, 111));
    kv_combat::OwnClockStep(frame, true);
}
