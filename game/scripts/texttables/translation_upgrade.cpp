// translation_upgrade(): the perk texts on the text object (self), in the
// current language: the heading of the first perk's card, then per perk
// number its name (the game knows a perk by it), its card text and, for the
// sixteen perks whose effect writes one, the line the message log shows.
// Perk 24 is never written (it reads as 0) and 35 is two empty texts; 52 to
// 54 come from the ichi grid and 67 to 69 from the san grid.
#include "game/scripts/texttables/TextTable.h"

KIV_SCRIPT(translation_upgrade) {
    using namespace kv_texts;
    enum { perk, ichi, san };
    const VariableRef& up = kv_self::trnsl_upgrade;
    const VariableRef& text = kv_self::trnsl_upgrade_name;
    const VariableRef& extra = kv_self::trnsl_upgrade_extra;
    static const Step steps[] = {
        Rows(kv_self::trnsl_upgrade_basic, 0, 1, perk, 1),
        Rows(up, 1, 1, perk, 2), Rows(text, 1, 1, perk, 3),
        Rows(up, 2, 1, perk, 4), Rows(text, 2, 1, perk, 5), Rows(extra, 2, 1, perk, 6),
        Rows(up, 3, 1, perk, 7), Rows(text, 3, 1, perk, 8), Rows(extra, 3, 1, perk, 9),
        Rows(up, 4, 1, perk, 10), Rows(text, 4, 1, perk, 11),
        Rows(up, 5, 1, perk, 12), Rows(text, 5, 1, perk, 13),
        Rows(up, 6, 1, perk, 14), Rows(text, 6, 1, perk, 15),
        Rows(up, 7, 1, perk, 16), Rows(text, 7, 1, perk, 17), Rows(extra, 7, 1, perk, 18),
        Rows(up, 8, 1, perk, 19), Rows(text, 8, 1, perk, 20),
        Rows(up, 9, 1, perk, 21), Rows(text, 9, 1, perk, 22),
        Rows(up, 10, 1, perk, 23), Rows(text, 10, 1, perk, 24),
        Rows(up, 11, 1, perk, 25), Rows(text, 11, 1, perk, 26),
        Rows(up, 12, 1, perk, 27), Rows(text, 12, 1, perk, 28),
        Rows(up, 13, 1, perk, 29), Rows(text, 13, 1, perk, 30), Rows(extra, 13, 1, perk, 31),
        Rows(up, 14, 1, perk, 32), Rows(text, 14, 1, perk, 33),
        Rows(up, 15, 1, perk, 34), Rows(text, 15, 1, perk, 35),
        Rows(up, 16, 1, perk, 36), Rows(text, 16, 1, perk, 37),
        Rows(up, 17, 1, perk, 38), Rows(text, 17, 1, perk, 39),
        Rows(up, 18, 1, perk, 40), Rows(text, 18, 1, perk, 41),
        Rows(up, 19, 1, perk, 42), Rows(text, 19, 1, perk, 43),
        Rows(up, 20, 1, perk, 44), Rows(text, 20, 1, perk, 45),
        Rows(up, 21, 1, perk, 46), Rows(text, 21, 1, perk, 47),
        Rows(up, 22, 1, perk, 48), Rows(text, 22, 1, perk, 49),
        Rows(up, 23, 1, perk, 50), Rows(text, 23, 1, perk, 51), Rows(extra, 23, 1, perk, 52),
        Rows(up, 25, 1, perk, 53), Rows(text, 25, 1, perk, 54),
        Rows(up, 26, 1, perk, 55), Rows(text, 26, 1, perk, 56),
        Rows(up, 27, 1, perk, 57), Rows(text, 27, 1, perk, 58), Rows(extra, 27, 1, perk, 59),
        Rows(up, 28, 1, perk, 60), Rows(text, 28, 1, perk, 61), Rows(extra, 28, 1, perk, 62),
        Rows(up, 29, 1, perk, 63), Rows(text, 29, 1, perk, 64),
        Rows(up, 30, 1, perk, 65), Rows(text, 30, 1, perk, 66),
        Rows(up, 31, 1, perk, 67), Rows(text, 31, 1, perk, 68),
        Rows(up, 32, 1, perk, 69), Rows(text, 32, 1, perk, 70),
        Rows(up, 33, 1, perk, 71), Rows(text, 33, 1, perk, 72),
        Rows(up, 34, 1, perk, 73), Rows(text, 34, 1, perk, 74),
        Put(up, 35, Lit("")), Put(text, 35, Lit("")),
        Rows(up, 36, 1, perk, 75), Rows(text, 36, 1, perk, 76), Rows(extra, 36, 1, perk, 77),
        Rows(up, 37, 1, perk, 78), Rows(text, 37, 1, perk, 79), Rows(extra, 37, 1, perk, 80),
        Rows(up, 38, 1, perk, 81), Rows(text, 38, 1, perk, 82),
        Rows(up, 39, 1, perk, 83), Rows(text, 39, 1, perk, 84),
        Rows(up, 40, 1, perk, 85), Rows(text, 40, 1, perk, 86),
        Rows(up, 41, 1, perk, 87), Rows(text, 41, 1, perk, 88),
        Rows(up, 42, 1, perk, 89), Rows(text, 42, 1, perk, 90),
        Rows(up, 43, 1, perk, 91), Rows(text, 43, 1, perk, 92),
        Rows(up, 44, 1, perk, 93), Rows(text, 44, 1, perk, 94),
        Rows(up, 45, 1, perk, 95), Rows(text, 45, 1, perk, 96),
        Rows(up, 46, 1, perk, 97), Rows(text, 46, 1, perk, 98),
        Rows(up, 47, 1, perk, 99), Rows(text, 47, 1, perk, 100),
        Rows(up, 48, 1, perk, 101), Rows(text, 48, 1, perk, 102), Rows(extra, 48, 1, perk, 103),
        Rows(up, 49, 1, perk, 104), Rows(text, 49, 1, perk, 105), Rows(extra, 49, 1, perk, 106),
        Rows(up, 50, 1, perk, 107), Rows(text, 50, 1, perk, 108),
        Rows(up, 51, 1, perk, 109), Rows(text, 51, 1, perk, 110),
        Rows(up, 52, 1, ichi, 10), Rows(text, 52, 1, ichi, 11),
        Rows(up, 53, 1, ichi, 12), Rows(text, 53, 1, ichi, 13),
        Rows(up, 54, 1, ichi, 14), Rows(text, 54, 1, ichi, 15),
        Rows(up, 55, 1, perk, 111), Rows(text, 55, 1, perk, 112), Rows(extra, 55, 1, perk, 113),
        Rows(up, 56, 1, perk, 114), Rows(text, 56, 1, perk, 115), Rows(extra, 56, 1, perk, 116),
        Rows(up, 57, 1, perk, 117), Rows(text, 57, 1, perk, 118), Rows(extra, 57, 1, perk, 119),
        Rows(up, 58, 1, perk, 120), Rows(text, 58, 1, perk, 121),
        Rows(up, 59, 1, perk, 122), Rows(text, 59, 1, perk, 123),
        Rows(up, 60, 1, perk, 124), Rows(text, 60, 1, perk, 125), Rows(extra, 60, 1, perk, 126),
        Rows(up, 61, 1, perk, 127), Rows(text, 61, 1, perk, 128),
        Rows(up, 62, 1, perk, 129), Rows(text, 62, 1, perk, 130),
        Rows(up, 63, 1, perk, 131), Rows(text, 63, 1, perk, 132),
        Rows(up, 64, 1, perk, 133), Rows(text, 64, 1, perk, 134),
        Rows(up, 65, 1, perk, 135), Rows(text, 65, 1, perk, 136),
        Rows(up, 66, 1, perk, 137), Rows(text, 66, 1, perk, 138), Rows(extra, 66, 1, perk, 139),
        Rows(up, 67, 1, san, 13), Rows(text, 67, 1, san, 14),
        Rows(up, 68, 1, san, 15), Rows(text, 68, 1, san, 16),
        Rows(up, 69, 1, san, 17), Rows(text, 69, 1, san, 18),
    };
    RunTable(frame, {&kv_global::LOC_perk, &kv_global::LOC_ichi, &kv_global::LOC_san}, steps);
    return result;
}
