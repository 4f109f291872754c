// scenario_09_crimson(): the crimson cape's stages, between the school,
// downtown and the hospital.
#include "game/scripts/mystery08_15/StageBooks.h"

KIV_SCRIPT(scenario_09_crimson) {
    using kv_stagebook::kNone;
    static const kv_stagebook::Stage kStages[8] = {
        {"school", 0, kNone, 0, 21, 13}, {"downtown", 0, 1, 2, 21, 0}, {"school", 0, 3, 4, 21, 0},
        {"hospital", 0, 5, 6, 21, 0},    {"school", 0, 7, 8, 21, 0},   {"downtown", 0, kNone, 9, 11, 0},
        {"school", 0, 10, 11, 21, 0},    {"end", 0, kNone, 12, 21, 3},
    };
    kv_stagebook::Write(frame, kv_self::trn_mystery09_book, kStages);
    return result;
}
