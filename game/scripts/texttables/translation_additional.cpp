// translation_additional(): the storage box's, the town screens', the shops',
// the school's, the gossip's, the map's and the town plan's texts, rows 1 to
// 269 of the additional grid in one unbroken run; then the gossip arrays,
// copied from the gossip texts just written or read again from the grid.
// The text object's `storage` holds two texts, apart from the global
// `storage` of the storage box's slots.
#include "game/scripts/texttables/TextTable.h"

KIV_SCRIPT(translation_additional) {
    using namespace kv_texts;
    enum { add };
    static const Step steps[] = {
        Rows(kv_self::storage, 0, 2, add, 1),
        Rows(kv_self::trnsl_storage, 0, 3, add, 3),
        Rows(kv_self::trnsl_add_other, 0, 10, add, 6),
        Rows(kv_self::trnsl_tree, 0, 14, add, 16),
        Rows(kv_self::trnsl_police, 0, 11, add, 30),
        Rows(kv_self::trnsl_lighthouse, 0, 8, add, 41),
        Rows(kv_self::trnsl_monument, 0, 11, add, 49),
        Rows(kv_self::trnsl_add_treatment, 0, 27, add, 60),
        Rows(kv_self::trnsl_add_home, 0, 13, add, 87),
        Rows(kv_self::trnsl_add_kana, 0, 5, add, 100),
        Rows(kv_self::transl_shops, 0, 25, add, 105),
        Rows(kv_self::trnsl_add_gossip, 0, 45, add, 130),
        Rows(kv_self::trnsl_add_library, 0, 12, add, 175),
        Rows(kv_self::trnsl_add_nurse, 0, 4, add, 187),
        Rows(kv_self::trnsl_add_history, 0, 4, add, 191),
        Rows(kv_self::trnsl_add_map, 0, 24, add, 195),
        Rows(kv_self::trnsl_add_city, 0, 51, add, 219),
        Copy(kv_self::gossip_ui, 0, kv_self::trnsl_add_gossip, 7, 6),
        Copy(kv_self::gossip, 0, kv_self::trnsl_add_gossip, 13, 10),
        Copy(kv_self::gossip, 10, kv_self::trnsl_add_gossip, 25, 5),
        Copy(kv_self::info_gossip, 0, kv_self::trnsl_add_gossip, 23, 2),
        Rows(kv_self::info_gossip, 2, 4, add, 160),
        Rows(kv_self::mood_gossip, 0, 5, add, 164),
    };
    RunTable(frame, {&kv_global::LOC_add}, steps);
    return result;
}
