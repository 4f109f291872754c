// scenario_15_ramen(): the ramen mystery's stages, from the apartments
// through downtown to the seaside; it has no closing stage of its own.
#include "game/scripts/mystery08_15/StageBooks.h"

KIV_SCRIPT(scenario_15_ramen) {
    static const char* const kPlaces[8] = {"apartments", "apartments", "apartments", "downtown",
                                           "downtown",   "downtown",   "downtown",   "seaside"};
    static const int kBook[8] = {0, 0, 3, 0, 3, 0, 3, 3};
    for (int s = 1; s <= 8; ++s) {
        Line(s); Script(script_mystery_ext, s, kiv::Value(kPlaces[s - 1]), kv_text::Transl(frame, kv_self::trn_mystery15_progress.id, 2 * s - 2),
                        kv_text::Transl(frame, kv_self::trn_mystery15_progress.id, 2 * s - 1), 14, kBook[s - 1]);
    }
    Line(9); G(mystery_trigger).set(1, 0);
             G(mystery_trigger).set(0, 0);
    return result;
}
