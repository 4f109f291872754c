// scenario_01_janitor(): the janitor mystery's stage book. Stage 4 lies at
// the mystery's special place (10); the last stage's place "end" is stored
// as given.
#include "game/scripts/mystery/MysteryCards.h"

namespace {

const kv_mysteries::Stage kJanitorBook[8] = {
    {"downtown", 0, 0, 1, 11, 6}, {"school", 0, 2, 3, 10, 3},    {"school", 0, 4, 5, 14, 3},
    {nullptr, 10, 6, 7, 11, 3},   {"downtown", 0, 8, 9, 11, 14}, {"downtown", 0, 10, 11, 11, 3},
    {"school", 0, 12, 13, 11, 14}, {"end", 0, 14, 15, 14, 3},
};

}  // namespace

KIV_SCRIPT(scenario_01_janitor) {
    Line(1); kv_mysteries::StageBook(frame, kv_self::trn_mystery01_book, kJanitorBook);
    return result;
}
