// translation_endings(): the ending texts. transl_endingtext holds each
// ending scene's upper and lower text in pairs (even the upper, odd the
// lower), the last pair and one endings-page name from the first school
// grid; trnsl_ending holds the end-of-run screen's labels, which the extras
// tab's endings page also shows as the endings' names.
#include "game/scripts/texttables/TextTable.h"

KIV_SCRIPT(translation_endings) {
    using namespace kv_texts;
    enum { chl, ichi };
    static const Step steps[] = {
        Rows(kv_self::transl_endingtext, 0, 34, chl, 26),
        Rows(kv_self::transl_endingtext, 34, 3, ichi, 95),
        Rows(kv_self::trnsl_ending, 0, 64, chl, 60),
    };
    RunTable(frame, {&kv_global::LOC_chl, &kv_global::LOC_ichi}, steps);
    return result;
}
