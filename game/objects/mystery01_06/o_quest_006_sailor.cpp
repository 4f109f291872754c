// o_quest_006_sailor: the sailor mystery starts. Three intro pages, stages
// downtown, at the mansion and at the seaside, and a side quest of two
// discarded items whose reward is a message on timeline 0 and the torch on
// timeline 1.
#include "game/scripts/mystery/MysteryCards.h"

using kv_mysteries::T;

namespace {

void Reward(kiv::Frame& frame) {
    const VariableRef& q = kv_self::trn_mystery06_sidequest;
    if (Eq(G(my_timeline), 0)) Script(sidequest_reward, T(frame, q, 2), Str("nothing"), 0);
    if (Eq(G(my_timeline), 1)) Script(sidequest_reward, T(frame, q, 3), Str("item"), kv_object::itm_089_torch);
}

const kv_mysteries::Quest kSailor = {
    6, &kv_self::trn_mystery06_name, 7, 11, 12, &kv_self::trn_mystery06_intro, 3, &kv_self::trn_mystery06_gossip, false,
    [](kiv::Frame& frame) { Script(scenario_06_sailor); }, nullptr,
    &kv_self::trn_mystery06_sidequest, "item", "", nullptr, 0, Reward,
    &kv_self::trn_mystery06_location, nullptr, kv_object::q006_mid_end, 208, false,
};

}  // namespace

KIV_EVENT(o_quest_006_sailor, Create_0) {
    kv_mysteries::StartQuest(frame, kSailor);
}
