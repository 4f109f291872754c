// scenario_05_household(): the household mystery's stage book. Stages 5 to
// 8 are searched among the mansion's 3 x 3 rooms (travel mode 2); the cave
// dial starts at 412 and must be tuned to the run's frequency; the search
// counter starts at 8.
#include "game/scripts/mystery/MysteryCards.h"

namespace {

const kv_mysteries::Stage kHouseholdBook[8] = {
    {"school", 0, 0, 1, 16, 0},     {"downtown", 0, 2, 3, 16, 5},   {"seaside", 0, 4, 5, 1, 0},
    {"mansion", 0, 6, 7, 13, 20},    {"mansion", 0, 8, 9, 13, 20},    {"mansion", 0, 10, 11, 13, 20},
    {"mansion", 0, 12, 13, 13, 20},  {"end", 0, 14, 15, 13, 20},
};

}  // namespace

KIV_SCRIPT(scenario_05_household) {
    Line(1); for (int i = 4; i <= 7; ++i) G(map_travel).set(i, 2);
    Line(2); G(mystery_trigger).set(1, 0);
             G(mystery_trigger).set(0, 0);
    Line(3); kv_mysteries::StageBook(frame, kv_self::trn_mystery05_book, kHouseholdBook);
    Line(4); G(mystery_trigger).set(0, 412);
             G(mystery_trigger).set(1, G(premystery_value)[0]);
             G(mystery_trigger).set(2, 8);
             G(mystery_trigger).set(3, 0);
    return result;
}
