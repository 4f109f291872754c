// scenario_13_seaside(): the seaside mystery's stages, from downtown to the
// shore, the forest and the mansion.
#include "game/scripts/mystery08_15/StageBooks.h"

KIV_SCRIPT(scenario_13_seaside) {
    using kv_stagebook::kNone;
    static const kv_stagebook::Stage kStages[8] = {
        {"downtown", 0, kNone, 0, 2, 0}, {"seaside", 0, kNone, 1, 1, 15}, {"seaside", 0, 2, 3, 1, 0},
        {"forest", 0, kNone, 4, 1, 2},   {"mansion", 0, kNone, 5, 1, 20},  {"mansion", 0, kNone, 6, 1, 20},
        {"seaside", 0, kNone, 7, 1, 15},  {"end", 0, 8, 9, 1, 25},
    };
    kv_stagebook::Write(frame, kv_self::trn_mystery13_book, kStages);
    return result;
}
