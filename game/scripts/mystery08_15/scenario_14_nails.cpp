// scenario_14_nails(): the nails mystery's stages; stages 3 and 5 lie on
// the killer's route, the mystery's special place. The sixteen texts are
// read before the stages are written.
#include "game/scripts/mystery08_15/StageBooks.h"

KIV_SCRIPT(scenario_14_nails) {
    static const char* const kPlaces[8] = {"downtown", "school", nullptr, "hospital", nullptr, "downtown", "hospital", "end"};
    kiv::Value texts[16];
    for (int k = 0; k < 16; ++k) {
        Line(k + 1); texts[k] = kv_text::Transl(frame, kv_self::trn_mystery14_book.id, k);
    }
    for (int s = 1; s <= 8; ++s) {
        kiv::Value place = kPlaces[s - 1] ? kiv::Value(kPlaces[s - 1]) : kiv::Value(10);
        Line(16 + s); Script(script_mystery_ext, s, place, texts[2 * s - 2], texts[2 * s - 1], 25, 0);
    }
    return result;
}
