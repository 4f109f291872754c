// translation_oldgod(): the old gods' text table on the text object: the
// game modes and card labels, each god's seven texts by god number (god 7's
// come from the December table), the gaze texts, the fixed texts of the god
// never summoned and of the dormant god, and the selection prompts. The home
// grid's rows 96 to 140 are read in one unbroken run, so the gaze texts stand
// between god 5's skill text and its screen title.
#include "game/scripts/texttables/TextTable.h"

KIV_SCRIPT(translation_oldgod) {
    using namespace kv_texts;
    enum { home, ichi };
    // One god's texts: introtext, textup, textdown, screentitle, screentext,
    // screenrule and extra, each from its row.
#define KV_GOD(g, grid, r0, r1, r2, r3, r4, r5, r6)                                                              \
    Rows(kv_self::oldgod_introtext, g, 1, grid, r0), Rows(kv_self::oldgod_textup, g, 1, grid, r1),               \
        Rows(kv_self::oldgod_textdown, g, 1, grid, r2), Rows(kv_self::oldgod_screentitle, g, 1, grid, r3),       \
        Rows(kv_self::oldgod_screentext, g, 1, grid, r4), Rows(kv_self::oldgod_screenrule, g, 1, grid, r5),      \
        Rows(kv_self::oldgod_extra, g, 1, grid, r6)
    static const Step steps[] = {
        Rows(kv_self::oldgod_gamemode, 0, 4, home, 83),
        Rows(kv_self::oldgod_text, 0, 9, home, 87),
        KV_GOD(6, home, 96, 97, 98, 99, 100, 101, 102),
        Rows(kv_self::oldgod_introtext, 5, 1, home, 103),
        Rows(kv_self::oldgod_textup, 5, 1, home, 104),
        Rows(kv_self::oldgod_textdown, 5, 1, home, 105),
        Rows(kv_self::oldgod_mytext, 0, 10, home, 106),
        Rows(kv_self::oldgod_screentitle, 5, 1, home, 116),
        Rows(kv_self::oldgod_screentext, 5, 1, home, 117),
        Rows(kv_self::oldgod_screenrule, 5, 1, home, 118),
        Rows(kv_self::oldgod_extra, 5, 1, home, 119),
        KV_GOD(4, home, 120, 121, 122, 123, 124, 125, 126),
        KV_GOD(3, home, 127, 128, 129, 130, 131, 132, 133),
        KV_GOD(2, home, 134, 135, 136, 137, 138, 139, 140),
        Rows(kv_self::oldgod_introtext, 1, 1, ichi, 66),
        Rows(kv_self::oldgod_textup, 1, 1, ichi, 67),
        Rows(kv_self::oldgod_textdown, 1, 1, ichi, 68),
        Rows(kv_self::oldgod_screentitle, 1, 1, ichi, 69),
        Rows(kv_self::oldgod_screentext, 1, 1, ichi, 70),
        Rows(kv_self::oldgod_screenrule, 1, 1, ichi, 71),
        Rows(kv_self::oldgod_extra, 0, 2, ichi, 72),
        KV_GOD(10, ichi, 76, 77, 78, 79, 77, 80, 81),
        Put(kv_self::oldgod_introtext, 8, Lit("---U'ENOTH, THE DARK SILENT ONE---")),
        Put(kv_self::oldgod_textup, 8,
            Lit("The constantly spreading body of U'ENOTH entraps all sounds and light. It feeds on fear, leaving its "
                "victims in a catatonic state to be devoured by Old God's parasites.")),
        Put(kv_self::oldgod_textdown, 8, Lit("FEAR OF THE DARK: At night, event decks are replaced with U'ENOTH's card deck")),
        KV_GOD(9, home, 141, 142, 143, 144, 145, 146, 147),
        Put(kv_self::oldgod_introtext, 99, Lit("---DORMANT GOD---")),
        Rows(kv_self::oldgod_select, 0, 2, home, 205),
    };
#undef KV_GOD
    RunTable(frame, {&kv_global::LOC_home, &kv_global::LOC_ichi}, steps);
    return result;
}
