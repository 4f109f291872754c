// o_quest_004_coma: the coma mystery starts. Two intro pages, stages
// between the school, downtown and the hospital, and two investigations in
// the village for a side quest that gives the Dust of Seeing.
#include "game/scripts/mystery/MysteryCards.h"

namespace {

const kv_mysteries::Quest kComa = {
    4, &kv_self::trn_mystery04_name, 1, 2, 4, &kv_self::trn_mystery04_intro, 2, &kv_self::trn_mystery04_gossip, false,
    [](kiv::Frame& frame) { Script(scenario_04_coma); }, nullptr,
    &kv_self::trn_mystery04_sidequest, "investigate", "village", "item", kv_object::itm_041_dustofseeing, nullptr,
    &kv_self::trn_mystery04_location, nullptr, kv_object::q004_coma_end_normal, 217, false,
};

}  // namespace

KIV_EVENT(o_quest_004_coma, Create_0) {
    kv_mysteries::StartQuest(frame, kComa);
}
