// o_quest_003_abnormal: the abnormal child mystery starts. One intro page,
// a stage downtown and six in the apartments, and two investigations at
// the hospital for a side quest that costs a point of reason.
#include "game/scripts/mystery/MysteryCards.h"

namespace {

const kv_mysteries::Quest kAbnormal = {
    3, &kv_self::trn_mystery03_name, 15, 7, 8, &kv_self::trn_mystery03_intro, 1, &kv_self::trn_mystery03_gossip, false,
    [](kiv::Frame& frame) { Script(scenario_03_abnormal); }, nullptr,
    &kv_self::trn_mystery03_sidequest, "investigate", "hospital", "reason", -1, nullptr,
    &kv_self::trn_mystery03_location, nullptr, kv_object::q003_abnormal_end_normal, 209, false,
};

}  // namespace

KIV_EVENT(o_quest_003_abnormal, Create_0) {
    kv_mysteries::StartQuest(frame, kAbnormal);
}
