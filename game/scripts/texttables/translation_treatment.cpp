// translation_treatment(): the six treatment cards' texts, from the perk
// grid: per treatment its name, and its card text, which is the lead text
// shared by all six (looked up once) directly followed by the treatment's
// own text.
#include "game/scripts/texttables/TextTable.h"

KIV_SCRIPT(translation_treatment) {
    using namespace kv_texts;
    enum { perk };
    static const Step steps[] = {
        Hold(0, perk, 140),
        Rows(kv_self::trnsl_treatment, 1, 1, perk, 141), Put(kv_self::trnsl_treatment_flavor, 1, HeldText(0), RowOf(perk, 142)),
        Rows(kv_self::trnsl_treatment, 2, 1, perk, 143), Put(kv_self::trnsl_treatment_flavor, 2, HeldText(0), RowOf(perk, 144)),
        Rows(kv_self::trnsl_treatment, 3, 1, perk, 145), Put(kv_self::trnsl_treatment_flavor, 3, HeldText(0), RowOf(perk, 146)),
        Rows(kv_self::trnsl_treatment, 4, 1, perk, 147), Put(kv_self::trnsl_treatment_flavor, 4, HeldText(0), RowOf(perk, 148)),
        Rows(kv_self::trnsl_treatment, 5, 1, perk, 149), Put(kv_self::trnsl_treatment_flavor, 5, HeldText(0), RowOf(perk, 150)),
        Rows(kv_self::trnsl_treatment, 6, 1, perk, 151), Put(kv_self::trnsl_treatment_flavor, 6, HeldText(0), RowOf(perk, 152)),
    };
    RunTable(frame, {&kv_global::LOC_perk}, steps);
    return result;
}
