// nenm_088_rodovezoschool: enemy 88, the school itself, the teacher
// mystery's closing fight after the gory student: it offers the attack on
// the teacher, records the ending by the side quest (1 while it is not
// done, else 0), and disturbs the screen with glitch bursts. Brought down,
// it ends the mystery.
#include "game/objects/combat/EnemyRoster.h"
#include "game/objects/combat/GlitchBursts.h"

namespace {

void Own088(kiv::Frame& frame, kv_combat::SetUpStage stage) {
    if (stage != kv_combat::SetUpStage::AfterReward) return;
    Line(15); Self(combat_specialmoves).set(1, 4);
    Line(16); kv_combat::FirstStoryBurst(frame);
    Line(17); G(mystery_end_choice) = Eq(G(sidequest_completed), 0) ? 1 : 0;
}

}  // namespace

KIV_EVENT(nenm_088_rodovezoschool, Create_0) { kv_combat::SetUpRosterEnemy(frame, 88, Own088); }

KIV_EVENT(nenm_088_rodovezoschool, Alarm_2) { kv_combat::StoryBurst(frame); }

KIV_EVENT(nenm_088_rodovezoschool, Destroy_0) { kv_combat::DestroyRosterEnemy(frame, 88); }
