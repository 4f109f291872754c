// scenario_12_eels(): the eels' stages, mostly at the apartments; stages 3,
// 5 and 7 open with an intro page of their own.
#include "game/scripts/mystery08_15/StageBooks.h"

namespace {

void IntroPage(kiv::Frame& frame, int32_t k, int entry) {
    kv_mystery::OverloadSet(frame, kv_self::intro_visible, k, 0, true);
    kv_mystery::OverloadSet(frame, kv_self::intro_visible, k, 1, kv_text::Transl(frame, kv_self::trn_mystery12_book.id, entry));
}

}  // namespace

KIV_SCRIPT(scenario_12_eels) {
    using kv_stagebook::kNone;
    using kv_stagebook::Text;
    static const kv_stagebook::Stage kStages[8] = {
        {"apartments", 0, 0, 1, 20, 26}, {"school", 0, 2, 3, 20, 11},     {"apartments", 0, 4, 5, 20, 12},
        {"apartments", 0, 7, 8, 20, 26}, {"apartments", 0, 9, 10, 20, 12}, {"seaside", 0, 12, 13, 11, 10},
        {"school", 0, kNone, 14, 11, 3}, {"end", 0, kNone, 16, 14, 3},
    };
    const VariableRef& book = kv_self::trn_mystery12_book;
    for (int s = 1; s <= 8; ++s) {
        const kv_stagebook::Stage& st = kStages[s - 1];
        Line(s); Script(script_mystery_ext, s, kiv::Value(st.place), Text(frame, book, st.a), Text(frame, book, st.b), st.back, st.book);
        if (s == 3) IntroPage(frame, 2, 6);
        if (s == 5) IntroPage(frame, 4, 11);
        if (s == 7) IntroPage(frame, 6, 15);
    }
    return result;
}
