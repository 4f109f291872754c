// scenario_02_forest(): the forest mystery's stage book. Stages 4 to 8 are
// searched on the forest's grid (travel mode 1), at a place that is none of
// the town's (8); the search counter starts at 11.
#include "game/scripts/mystery/MysteryCards.h"

namespace {

const kv_mysteries::Stage kForestBook[8] = {
    {"school", 0, 0, 1, 4, 8},    {"downtown", 0, 2, 3, 3, 21}, {"village", 0, 4, 5, 8, 1},
    {nullptr, 8, 6, 7, 3, 2},     {nullptr, 8, 8, 9, 3, 2},     {nullptr, 8, 10, 11, 3, 2},
    {nullptr, 8, 12, 13, 3, 7},   {nullptr, 8, 14, 15, 3, 2},
};

}  // namespace

KIV_SCRIPT(scenario_02_forest) {
    Line(1); for (int i = 3; i <= 7; ++i) G(map_travel).set(i, 1);
    Line(2); kv_mysteries::StageBook(frame, kv_self::trn_mystery02_book, kForestBook);
    Line(3); G(mystery_trigger).set(0, 11);
             G(mystery_trigger).set(1, 0);
    return result;
}
