// o_quest_005_household: the household mystery starts. One intro page,
// three town stages and four in the mansion, searched among its 3 x 3
// rooms, and two investigations at the seaside for a side quest that gives
// the rented books.
#include "game/scripts/mystery/MysteryCards.h"

namespace {

const kv_mysteries::Quest kHousehold = {
    5, &kv_self::trn_mystery05_name, 3, 21, 20, &kv_self::trn_mystery05_intro, 1, &kv_self::trn_mystery05_gossip, true,
    [](kiv::Frame& frame) { Script(scenario_05_household); }, [](kiv::Frame& frame) { kv_mysteries::FreshGrid(frame, 3); },
    &kv_self::trn_mystery05_sidequest, "investigate", "seaside", "item", kv_object::itm_103_rentedbooks, nullptr,
    &kv_self::trn_mystery05_location, nullptr, kv_object::q005_household_end_normal, 217, false,
};

}  // namespace

KIV_EVENT(o_quest_005_household, Create_0) {
    kv_mysteries::StartQuest(frame, kHousehold);
}
