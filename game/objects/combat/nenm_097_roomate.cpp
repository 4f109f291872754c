// nenm_097_roomate: enemy 97, the roommate, the closing fight of the locked
// apartment's mystery, which disturbs the screen with glitch bursts.
// Brought down, it ends the mystery.
#include "game/objects/combat/EnemyRoster.h"
#include "game/objects/combat/GlitchBursts.h"

namespace {

void Own097(kiv::Frame& frame, kv_combat::SetUpStage stage) {
    if (stage != kv_combat::SetUpStage::AfterReward) return;
    Line(15); kv_combat::FirstStoryBurst(frame);
}

}  // namespace

KIV_EVENT(nenm_097_roomate, Create_0) { kv_combat::SetUpRosterEnemy(frame, 97, Own097); }

KIV_EVENT(nenm_097_roomate, Alarm_2) { kv_combat::StoryBurst(frame); }

KIV_EVENT(nenm_097_roomate, Destroy_0) { kv_combat::DestroyRosterEnemy(frame, 97); }
