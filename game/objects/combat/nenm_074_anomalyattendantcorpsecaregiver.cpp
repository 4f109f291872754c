// nenm_074_anomalyattendantcorpsecaregiver: enemy 74, the anomaly attendant
// and the corpse caregiver, fought together: the second, drawn rippling,
// strikes at reason for 3.
#include "game/objects/combat/EnemyRoster.h"
#include "game/objects/combat/Pairs.h"

namespace {

void Own074(kiv::Frame& frame, kv_combat::SetUpStage stage) {
    if (stage == kv_combat::SetUpStage::AfterReward) kv_combat::SecondEnemy(frame, kv_self::e74_setup, 9, 22, 3);
}

}  // namespace

KIV_EVENT(nenm_074_anomalyattendantcorpsecaregiver, Create_0) { kv_combat::SetUpRosterEnemy(frame, 74, Own074); }
