// scenario_20_bulletin(): mystery 20's stage book, ten stages of two texts
// each; the last one's place is the number 8, no place of the town map.
#include "game/scripts/mystery19_22/Mysteries1922.h"

using kv_m1922::T;

namespace {

struct Stage {
    const char* place;  // nullptr: the number 8
    int back, book;
};
constexpr Stage kStages[10] = {
    {"school", 24, 0},  {"downtown", 24, 0}, {"apartments", 24, 0}, {"apartments", 24, 0}, {"hospital", 24, 0},
    {"downtown", 24, 0}, {"village", 11, 1}, {"village", 24, 24},   {"village", 24, 24},    {nullptr, 24, 0},
};

}  // namespace

KIV_SCRIPT(scenario_20_bulletin) {
    for (int s = 1; s <= 10; ++s) {
        const Stage& st = kStages[s - 1];
        Line(s); Script(script_mystery_ext, s, st.place ? kiv::Value(st.place) : kiv::Value(8),
                        T(frame, kv_self::trn_mystery20_book, 2 * s - 2), T(frame, kv_self::trn_mystery20_book, 2 * s - 1),
                        st.back, st.book);
    }
    Line(11); G(mystery_trigger).set(0, 8);
              G(mystery_trigger).set(1, 0);
    return result;
}

KIV_BINDER(scenario_20_bulletin)
