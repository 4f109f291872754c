// translation_december(): stands in for the December table until it is
// built. It fills only what the screens built so far read: the array of the
// December content's texts (the challenge page shows three of them) and god
// 7's seven texts on the summoning circle; the December statuses, items,
// spell, events, achievements and other texts are left out, and it says so
// on the console.
#include "game/scripts/texttables/TextTable.h"

KIV_STANDIN(translation_december) {
    using namespace kv_texts;
    enum { dec };
    static const Step steps[] = {
        Rows(kv_self::trnsl_december, 0, 1, dec, 26),
        Rows(kv_self::trnsl_december, 1, 26, dec, 52),
        Rows(kv_self::trnsl_december, 27, 2, dec, 128),
        Rows(kv_self::oldgod_introtext, 7, 1, dec, 1),
        Rows(kv_self::oldgod_textup, 7, 1, dec, 2),
        Rows(kv_self::oldgod_textdown, 7, 1, dec, 3),
        Rows(kv_self::oldgod_screentitle, 7, 1, dec, 4),
        Rows(kv_self::oldgod_screentext, 7, 1, dec, 5),
        Rows(kv_self::oldgod_screenrule, 7, 1, dec, 6),
        Rows(kv_self::oldgod_extra, 7, 1, dec, 7),
    };
    RunTable(frame, {&kv_global::LOC_dec}, steps);
    Call(show_debug_message, Str("translation_december: only the December texts and god 7's are filled; the rest is not built yet"));
    return result;
}
