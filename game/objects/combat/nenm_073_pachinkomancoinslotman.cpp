// nenm_073_pachinkomancoinslotman: enemy 73, the pachinko man and the coin
// slot man, fought together: the second strikes at reason for 3.
#include "game/objects/combat/EnemyRoster.h"
#include "game/objects/combat/Pairs.h"

namespace {

void Own073(kiv::Frame& frame, kv_combat::SetUpStage stage) {
    if (stage == kv_combat::SetUpStage::AfterReward) kv_combat::SecondEnemy(frame, kv_self::e73_setup, 12, 13, 3);
}

}  // namespace

KIV_EVENT(nenm_073_pachinkomancoinslotman, Create_0) { kv_combat::SetUpRosterEnemy(frame, 73, Own073); }
