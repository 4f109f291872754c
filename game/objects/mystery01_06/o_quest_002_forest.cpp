// o_quest_002_forest: the forest mystery starts. Three intro pages, three
// town stages and five searched on the forest's 3 x 4 grid, and two
// investigations at the mansion for a side quest that clears a cell of
// each row and shortens the search.
#include "game/scripts/mystery/MysteryCards.h"

namespace {

const kv_mysteries::Quest kForest = {
    2, &kv_self::trn_mystery02_name, 2, 13, 14, &kv_self::trn_mystery02_intro, 3, &kv_self::trn_mystery02_gossip, false,
    [](kiv::Frame& frame) { Script(scenario_02_forest); }, [](kiv::Frame& frame) { kv_mysteries::FreshGrid(frame, 4); },
    &kv_self::trn_mystery02_sidequest, "investigate", "mansion", "quest02", 0, nullptr,
    &kv_self::trn_mystery02_location, nullptr, kv_object::q002_forest_end_normal, 202, false,
};

}  // namespace

KIV_EVENT(o_quest_002_forest, Create_0) {
    kv_mysteries::StartQuest(frame, kForest);
}
