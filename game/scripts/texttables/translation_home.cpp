// translation_home(): the apartment's texts and the town menu's two entries,
// from the home grid. home and trnsl_home share one index space (row r is
// index r - 42), each index held by one of them, so the indices the other
// array holds stay the number 0 there.
#include "game/scripts/texttables/TextTable.h"

KIV_SCRIPT(translation_home) {
    using namespace kv_texts;
    enum { home };
    static const Step steps[] = {
        Rows(kv_self::townmenu, 0, 2, home, 41),
        Rows(kv_self::trnsl_home, 2, 1, home, 44),
        Rows(kv_self::home, 3, 2, home, 45),
        Rows(kv_self::trnsl_home, 5, 6, home, 47),
        Rows(kv_self::home, 11, 8, home, 53),
        Rows(kv_self::trnsl_home, 19, 14, home, 61),
        Rows(kv_self::trnsl_home, 34, 4, home, 76),
    };
    RunTable(frame, {&kv_global::LOC_home}, steps);
    return result;
}
