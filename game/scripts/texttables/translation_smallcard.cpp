// translation_smallcard(): the small cards' tables, in order (items first,
// as the item texts copy one December text the driver has written; statuses
// before the driver's December table, which reads a status label), and
// translation_minicard(): the action labels and messages of a small card's
// menu, from the combat grid.
#include "game/scripts/texttables/TextTable.h"

KIV_SCRIPT(translation_smallcard) {
    using namespace kv_texts;
    static const Step steps[] = {
        KV_TEXT_TABLE(translation_items),   KV_TEXT_TABLE(translation_spell),     KV_TEXT_TABLE(translation_upgrade),
        KV_TEXT_TABLE(translation_status),  KV_TEXT_TABLE(translation_allies),    KV_TEXT_TABLE(translation_treatment),
        KV_TEXT_TABLE(translation_minicard),
    };
    RunTable(frame, {}, steps);
    return result;
}

KIV_SCRIPT(translation_minicard) {
    using namespace kv_texts;
    enum { cbt };
    static const Step steps[] = {
        Rows(kv_self::trnsl_asset, 0, 39, cbt, 207),
    };
    RunTable(frame, {&kv_global::LOC_cbt}, steps);
    return result;
}
