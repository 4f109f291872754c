// scenario_06_sailor(): the sailor mystery's stage book: downtown, the
// mansion, then four times the seaside, one text a stage (its lower text).
// Both first counters end at 0.
#include "game/scripts/mystery/MysteryCards.h"

namespace {

const kv_mysteries::Stage kSailorBook[8] = {
    {"downtown", 0, -1, 0, 11, 3}, {"downtown", 0, -1, 1, 0, 3}, {"mansion", 0, -1, 2, 1, 3},
    {"mansion", 0, -1, 3, 13, 3},  {"seaside", 0, -1, 4, 12, 3}, {"seaside", 0, -1, 5, 0, 3},
    {"seaside", 0, -1, 6, 0, 3},   {"seaside", 0, -1, 7, 0, 3},
};

}  // namespace

KIV_SCRIPT(scenario_06_sailor) {
    Line(1); kv_mysteries::StageBook(frame, kv_self::trn_mystery06_book, kSailorBook);
    Line(2); G(mystery_trigger).set(1, 0);
             G(mystery_trigger).set(0, 0);
    return result;
}
