// translation_god(): the text-table driver. Run on the text object, it fills
// every display text of the current language: first the one December text
// the item table copies (so it stands before the small-card tables run), then
// the fourteen tables in order (the small-card tables, whose status table
// fills the labels the December table reads, before the December table), then
// the driver's own interface texts. transl_tutorial's element 5 is left
// unwritten (row 260 is not used).
#include "game/scripts/texttables/TextTable.h"

KIV_SCRIPT(translation_god) {
    using namespace kv_texts;
    enum { dec, ui, cbt };
    static const Step steps[] = {
        Rows(kv_self::trnsl_december, 26, 1, dec, 77),
        KV_TEXT_TABLE(translation_townstatus),
        KV_TEXT_TABLE(translation_endings),
        KV_TEXT_TABLE(translation_holidayevent),
        KV_TEXT_TABLE(translation_demo),
        KV_TEXT_TABLE(translation_mysteries),
        KV_TEXT_TABLE(translation_events),
        KV_TEXT_TABLE(translation_additional),
        KV_TEXT_TABLE(translation_enemies),
        KV_TEXT_TABLE(translation_oldgod),
        KV_TEXT_TABLE(translation_smallcard),
        KV_TEXT_TABLE(translation_combat),
        KV_TEXT_TABLE(translation_home),
        KV_TEXT_TABLE(translation_popups),
        KV_TEXT_TABLE(translation_december),
        Rows(kv_self::transl_packscreen, 0, 2, ui, 200),
        Rows(kv_self::transl_intro_game, 0, 6, ui, 202),
        Rows(kv_self::transl_noweapon, 0, 1, cbt, 246),
        Rows(kv_self::transl_noitem, 0, 1, cbt, 247),
        Rows(kv_self::transl_stats, 0, 3, cbt, 251),
        Rows(kv_self::transl_ritual, 0, 1, cbt, 254),
        Rows(kv_self::transl_tutorial, 0, 5, cbt, 255),
        Rows(kv_self::transl_tutorial, 6, 12, cbt, 261),
    };
    RunTable(frame, {&kv_global::LOC_dec, &kv_global::LOC_ui, &kv_global::LOC_cbt}, steps);
    return result;
}
