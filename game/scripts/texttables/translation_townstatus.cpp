// translation_townstatus(): the town status texts, from the perk grid, rows
// 315 to 361 in order: the hub's notice that the town changed, then three
// texts for each of the fifteen statuses (its name, the line the town-status
// list shows under it, its card text: status n's rows are 313 + 3n to
// 315 + 3n), then the line the investigation screen logs.
#include "game/scripts/texttables/TextTable.h"

KIV_SCRIPT(translation_townstatus) {
    using namespace kv_texts;
    enum { perk };
    static const Step steps[] = {
        Rows(kv_self::trnsl_statusstir, 0, 1, perk, 315),
        Rows(kv_self::trnsl_townstatus, 0, 45, perk, 316),
        Rows(kv_self::trnsl_townstatus_extra, 0, 1, perk, 361),
    };
    RunTable(frame, {&kv_global::LOC_perk}, steps);
    return result;
}
