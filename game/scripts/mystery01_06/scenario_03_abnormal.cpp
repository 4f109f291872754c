// scenario_03_abnormal(): the abnormal child's stage book: downtown, then
// six times the apartments, then the end. Both first counters start at 0,
// the second written first.
#include "game/scripts/mystery/MysteryCards.h"

namespace {

const kv_mysteries::Stage kAbnormalBook[8] = {
    {"downtown", 0, 0, 1, 22, 0},     {"apartments", 0, 2, 3, 22, 3},   {"apartments", 0, 4, 5, 22, 3},
    {"apartments", 0, 6, 7, 22, 3},   {"apartments", 0, 8, 9, 22, 3},   {"apartments", 0, 10, 11, 22, 3},
    {"apartments", 0, 12, 13, 22, 3}, {"end", 0, 14, 15, 22, 3},
};

}  // namespace

KIV_SCRIPT(scenario_03_abnormal) {
    Line(1); G(mystery_trigger).set(1, 0);
             G(mystery_trigger).set(0, 0);
    Line(2); kv_mysteries::StageBook(frame, kv_self::trn_mystery03_book, kAbnormalBook);
    return result;
}
