// translation_mysteries(): the mystery texts. It runs the table of mysteries
// 1 to 12, 15 and 18 to 20, then the table of mysteries 17, 21 and 22, then
// fills what every mystery shares (the quest screen's caption, the endless
// mystery's name and intro pages) and the texts of mysteries 13, 14 and 16
// from the second mystery grid, rows 1 to 140 in order. Rows 36 and 37 of
// that grid are read by no entry; the nails mystery's special place
// (trn_mystery14_event[0]) is written before its stage book, the texts of
// its event cards after it.
#include "game/scripts/texttables/TextTable.h"

KIV_SCRIPT(translation_mysteries) {
    using namespace kv_texts;
    enum { mys, ni };
    static const Step steps[] = {
        KV_TEXT_TABLE(translation_mystery01),
        KV_TEXT_TABLE(translation_mystery17),
        Rows(kv_self::trn_mysterygeneric, 0, 1, mys, 861),
        Rows(kv_self::trn_mysteryendless_name, 0, 1, mys, 862),
        Rows(kv_self::trn_mysteryendless_intro, 0, 2, mys, 863),
        Rows(kv_self::trn_mystery13_name, 0, 1, ni, 1),
        Rows(kv_self::trn_mystery13_intro, 0, 2, ni, 2),
        Rows(kv_self::trn_mystery13_sidequest, 0, 3, ni, 4),
        Rows(kv_self::trn_mystery13_location, 0, 1, ni, 7),
        Rows(kv_self::trn_mystery13_end, 0, 11, ni, 8),
        Rows(kv_self::trn_mystery13_book, 0, 10, ni, 19),
        Rows(kv_self::trn_mystery13_endings, 0, 3, ni, 29),
        Rows(kv_self::trn_mystery14_name, 0, 1, ni, 32),
        Rows(kv_self::trn_mystery14_intro, 0, 2, ni, 33),
        Rows(kv_self::trn_mystery14_sidequest, 0, 1, ni, 35),
        Rows(kv_self::trn_mystery14_location, 0, 1, ni, 38),
        Rows(kv_self::trn_mystery14_event, 0, 1, ni, 39),
        Rows(kv_self::trn_mystery14_book, 0, 16, ni, 40),
        Rows(kv_self::trn_mystery14_event, 1, 15, ni, 56),
        Rows(kv_self::trn_mystery14_ending, 0, 11, ni, 71),
        Rows(kv_self::trn_mystery14_endings, 0, 3, ni, 82),
        Rows(kv_self::trn_mystery16_name, 0, 1, ni, 85),
        Rows(kv_self::trn_mystery16_intro, 0, 3, ni, 86),
        Rows(kv_self::trn_mystery16_map, 0, 49, ni, 89),
        Rows(kv_self::trn_mystery16_endings, 0, 3, ni, 138),
    };
    RunTable(frame, {&kv_global::LOC_mys, &kv_global::LOC_ni}, steps);
    return result;
}
