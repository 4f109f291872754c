// nenm_094_dreamssalesman: enemy 94, the dreams salesman, an ordinary fight of the town's decks that
// counts as one of the run's dream fights.
#include "game/objects/combat/DreamFights.h"
#include "game/objects/combat/EnemyRoster.h"

namespace {

void Own094(kiv::Frame& frame, kv_combat::SetUpStage stage) {
    if (stage == kv_combat::SetUpStage::AfterMoves) kv_combat::CountDreamFight(frame);
}

}  // namespace

KIV_EVENT(nenm_094_dreamssalesman, Create_0) { kv_combat::SetUpRosterEnemy(frame, 94, Own094); }
