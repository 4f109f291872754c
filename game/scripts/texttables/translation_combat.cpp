// translation_combat(): the combat screen's texts, its move descriptions and
// its tutorial panels, from the combat grid. combat_new's element 14 is left
// unwritten (row 97 is not used); combat_tutrial is the tutorial's text
// array, apart from the tutorial's stage counter combat_tutorial.
#include "game/scripts/texttables/TextTable.h"

KIV_SCRIPT(translation_combat) {
    using namespace kv_texts;
    enum { cbt };
    static const Step steps[] = {
        Rows(kv_self::combat, 0, 13, cbt, 133),
        Rows(kv_self::combat_item, 0, 2, cbt, 146),
        Rows(kv_self::combat_swap, 0, 1, cbt, 148),
        Rows(kv_self::combat_enemydead, 0, 1, cbt, 149),
        Rows(kv_self::combat_moveenemy, 0, 1, cbt, 150),
        Rows(kv_self::combat_new, 0, 14, cbt, 83),
        Rows(kv_self::combat_new, 15, 17, cbt, 98),
        Rows(kv_self::combat_tutrial, 0, 4, cbt, 203),
    };
    RunTable(frame, {&kv_global::LOC_cbt}, steps);
    return result;
}
