// o_quest_001_janitor: the janitor mystery starts. Two intro pages, eight
// stages with the special place at stage 4, two investigations at the
// seaside for a side quest that costs a point of reason, and the solution
// card of the mystery's timeline.
#include "game/scripts/mystery/MysteryCards.h"

namespace {

void Solution([[maybe_unused]] kiv::Frame& frame) {
    if (Eq(G(my_timeline), 0)) OfQuiet(kv_object::overload, quest_solution_card) = kv_object::q001_janitor_end_normal;
    if (Eq(G(my_timeline), 1)) OfQuiet(kv_object::overload, quest_solution_card) = kv_object::q001_janitor_endhalloween;
}

const kv_mysteries::Quest kJanitor = {
    1, &kv_self::trn_mystery01_name, 5, 9, 10, &kv_self::trn_mystery01_intro, 2, &kv_self::trn_mystery01_gossip, true,
    [](kiv::Frame& frame) { Script(scenario_01_janitor); }, nullptr,
    &kv_self::trn_mystery01_sidequest, "investigate", "seaside", "reason", -1, nullptr,
    &kv_self::trn_mystery01_location, Solution, 0, 203, true,
};

}  // namespace

KIV_EVENT(o_quest_001_janitor, Create_0) {
    kv_mysteries::StartQuest(frame, kJanitor);
}
