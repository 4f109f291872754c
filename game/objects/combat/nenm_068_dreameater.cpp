// nenm_068_dreameater: enemy 68, the dream eater, an ordinary fight of the town's decks that
// counts as one of the run's dream fights.
#include "game/objects/combat/DreamFights.h"
#include "game/objects/combat/EnemyRoster.h"

namespace {

void Own068(kiv::Frame& frame, kv_combat::SetUpStage stage) {
    if (stage == kv_combat::SetUpStage::AfterMoves) kv_combat::CountDreamFight(frame);
}

}  // namespace

KIV_EVENT(nenm_068_dreameater, Create_0) { kv_combat::SetUpRosterEnemy(frame, 68, Own068); }
