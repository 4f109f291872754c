// scenario_04_coma(): the coma mystery's stage book. Its book has one text
// a stage, shown as the stage's lower text, but for stage 6, which has two.
#include "game/scripts/mystery/MysteryCards.h"

namespace {

const kv_mysteries::Stage kComaBook[8] = {
    {"school", 0, -1, 0, 7, 8},   {"downtown", 0, -1, 1, 7, 16}, {"hospital", 0, -1, 2, 7, 9},
    {"hospital", 0, -1, 3, 7, 9}, {"downtown", 0, -1, 4, 7, 16}, {"downtown", 0, 5, 6, 19, 22},
    {"hospital", 0, -1, 7, 7, 3}, {"end", 0, -1, 8, 7, 3},
};

}  // namespace

KIV_SCRIPT(scenario_04_coma) {
    Line(1); kv_mysteries::StageBook(frame, kv_self::trn_mystery04_book, kComaBook);
    return result;
}
