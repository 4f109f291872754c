// translation_mysteries(): stands in for the table of the mystery texts until
// it is built, so the driver can run it in its place. It fills only what the
// mysteries and event cards built so far read: the texts of mysteries 1 to
// 6 (rows 1 to 230 of the mysteries grid); mystery 17's two cards (the train station
// and the path to the village), whose texts are the same English in every
// language; the painting mystery's work shed (the mysteries grid, rows 523 to
// 529); the nails mystery's killer place and its three encounters; and the
// locked apartment's event texts; the festival mystery's texts (the
// mysteries grid, rows 372 to 450, in the order the festival's screens read
// them: the inn's options come in the order 9, 10, 7, 8, and elements 0, 6,
// 23, 24, 26 and 68 are never written); the school mystery's texts; the
// vigil's intro pages, house texts and endings (rows 642 to 759); the rainy
// village mystery's name, intro pages and map texts; and the train mystery's
// name, intro pages and gossip entry. The rest it leaves out, and it says so
// on the console.
#include "game/scripts/texttables/TextTable.h"

KIV_STANDIN(translation_mysteries) {
    using namespace kv_texts;
    enum { mys, ni, yon, ui };
    static const Step steps[] = {
        // Mysteries 1 to 6: titles, intro pages, gossip, side quests,
        // solution places, stage books (an empty upper or lower text takes
        // no row) and the texts of their endings.
        Rows(kv_self::trn_mystery01_name, 0, 1, mys, 1),
        Rows(kv_self::trn_mystery01_intro, 0, 2, mys, 2),
        Rows(kv_self::trn_mystery01_gossip, 0, 1, mys, 4),
        Rows(kv_self::trn_mystery01_sidequest, 0, 3, mys, 5),
        Rows(kv_self::trn_mystery01_location, 0, 1, mys, 8),
        Rows(kv_self::trn_mystery01_book, 0, 2, mys, 9),
        Put(kv_self::trn_mystery01_book, 2, Lit("")), Rows(kv_self::trn_mystery01_book, 3, 1, mys, 11),
        Put(kv_self::trn_mystery01_book, 4, Lit("")), Rows(kv_self::trn_mystery01_book, 5, 1, mys, 12),
        Put(kv_self::trn_mystery01_book, 6, Lit("")), Rows(kv_self::trn_mystery01_book, 7, 3, mys, 13),
        Put(kv_self::trn_mystery01_book, 10, Lit("")), Rows(kv_self::trn_mystery01_book, 11, 3, mys, 16),
        Put(kv_self::trn_mystery01_book, 14, Lit("")), Rows(kv_self::trn_mystery01_book, 15, 1, mys, 19),
        Rows(kv_self::trn_mystery01_end_normal, 0, 35, mys, 20),
        Rows(kv_self::trn_mystery02_name, 0, 1, mys, 60),
        Rows(kv_self::trn_mystery02_intro, 0, 3, mys, 61),
        Rows(kv_self::trn_mystery02_gossip, 0, 1, mys, 64),
        Rows(kv_self::trn_mystery02_sidequest, 0, 3, mys, 65),
        Rows(kv_self::trn_mystery02_location, 0, 1, mys, 68),
        Put(kv_self::trn_mystery02_book, 0, Lit("")), Rows(kv_self::trn_mystery02_book, 1, 4, mys, 69),
        Put(kv_self::trn_mystery02_book, 5, Lit("")), Put(kv_self::trn_mystery02_book, 6, Lit("")),
        Rows(kv_self::trn_mystery02_book, 7, 1, mys, 73),
        Put(kv_self::trn_mystery02_book, 8, Lit("")), Rows(kv_self::trn_mystery02_book, 9, 1, mys, 74),
        Put(kv_self::trn_mystery02_book, 10, Lit("")), Rows(kv_self::trn_mystery02_book, 11, 1, mys, 75),
        Put(kv_self::trn_mystery02_book, 12, Lit("")), Rows(kv_self::trn_mystery02_book, 13, 1, mys, 76),
        Put(kv_self::trn_mystery02_book, 14, Lit("")), Rows(kv_self::trn_mystery02_book, 15, 1, mys, 77),
        Rows(kv_self::trn_mystery02_ending, 0, 8, mys, 78),
        Rows(kv_self::trn_mystery02_outro, 0, 4, mys, 86),
        Rows(kv_self::trn_mystery02_endings, 0, 3, mys, 90),
        Rows(kv_self::trn_mystery03_name, 0, 1, mys, 93),
        Rows(kv_self::trn_mystery03_intro, 0, 1, mys, 94),
        Rows(kv_self::trn_mystery03_gossip, 0, 1, mys, 95),
        Rows(kv_self::trn_mystery03_sidequest, 0, 3, mys, 96),
        Rows(kv_self::trn_mystery03_location, 0, 1, mys, 99),
        Rows(kv_self::trn_mystery03_book, 0, 2, mys, 100),
        Put(kv_self::trn_mystery03_book, 2, Lit("")), Rows(kv_self::trn_mystery03_book, 3, 1, mys, 102),
        Put(kv_self::trn_mystery03_book, 4, Lit("")), Rows(kv_self::trn_mystery03_book, 5, 1, mys, 103),
        Put(kv_self::trn_mystery03_book, 6, Lit("")), Rows(kv_self::trn_mystery03_book, 7, 1, mys, 104),
        Put(kv_self::trn_mystery03_book, 8, Lit("")), Rows(kv_self::trn_mystery03_book, 9, 1, mys, 105),
        Put(kv_self::trn_mystery03_book, 10, Lit("")), Rows(kv_self::trn_mystery03_book, 11, 1, mys, 106),
        Put(kv_self::trn_mystery03_book, 12, Lit("")), Rows(kv_self::trn_mystery03_book, 13, 1, mys, 107),
        Put(kv_self::trn_mystery03_book, 14, Lit("")), Rows(kv_self::trn_mystery03_book, 15, 1, mys, 108),
        Rows(kv_self::trn_mystery03_ending, 0, 10, mys, 109),
        Rows(kv_self::trn_mystery03_endings, 0, 2, mys, 119),
        Rows(kv_self::trn_mystery04_name, 0, 1, mys, 121),
        Rows(kv_self::trn_mystery04_intro, 0, 2, mys, 122),
        Rows(kv_self::trn_mystery04_gossip, 0, 1, mys, 124),
        Rows(kv_self::trn_mystery04_sidequest, 0, 3, mys, 125),
        Rows(kv_self::trn_mystery04_location, 0, 1, mys, 128),
        Rows(kv_self::trn_mystery04_book, 0, 9, mys, 129),
        Rows(kv_self::trn_mystery04_ending, 0, 11, mys, 138),
        Rows(kv_self::trn_mystery04_endings, 0, 2, mys, 149),
        Rows(kv_self::trn_mystery05_name, 0, 1, mys, 151),
        Rows(kv_self::trn_mystery05_intro, 0, 1, mys, 152),
        Rows(kv_self::trn_mystery05_gossip, 0, 1, mys, 153),
        Rows(kv_self::trn_mystery05_sidequest, 0, 3, mys, 154),
        Rows(kv_self::trn_mystery05_location, 0, 1, mys, 157),
        Rows(kv_self::trn_mystery05_book, 0, 2, mys, 158),
        Put(kv_self::trn_mystery05_book, 2, Lit("")), Rows(kv_self::trn_mystery05_book, 3, 3, mys, 160),
        Put(kv_self::trn_mystery05_book, 6, Lit("")), Rows(kv_self::trn_mystery05_book, 7, 1, mys, 163),
        Put(kv_self::trn_mystery05_book, 8, Lit("")), Rows(kv_self::trn_mystery05_book, 9, 1, mys, 164),
        Put(kv_self::trn_mystery05_book, 10, Lit("")), Rows(kv_self::trn_mystery05_book, 11, 1, mys, 165),
        Put(kv_self::trn_mystery05_book, 12, Lit("")), Rows(kv_self::trn_mystery05_book, 13, 1, mys, 166),
        Put(kv_self::trn_mystery05_book, 14, Lit("")), Rows(kv_self::trn_mystery05_book, 15, 1, mys, 167),
        Rows(kv_self::trn_mystery05_ending, 0, 22, mys, 168),
        Rows(kv_self::trn_mystery05_endings, 0, 3, mys, 190),
        Rows(kv_self::trn_mystery06_name, 0, 1, mys, 193),
        Rows(kv_self::trn_mystery06_intro, 0, 3, mys, 194),
        Rows(kv_self::trn_mystery06_gossip, 0, 1, mys, 197),
        Rows(kv_self::trn_mystery06_sidequest, 0, 4, mys, 198),
        Rows(kv_self::trn_mystery06_location, 0, 1, mys, 202),
        Rows(kv_self::trn_mystery06_book, 0, 8, mys, 203),
        Rows(kv_self::trn_mystery06_end_normal, 0, 17, mys, 211),
        Rows(kv_self::trn_mystery06_endings, 0, 3, mys, 228),
        Put(kv_self::evtq17_01, 0, Lit("TRAIN STATION")),
        Put(kv_self::evtq17_01, 1,
            Lit("The night train has left you on\r\n\tan empty platform. The clock has\r\n\tstopped, the ticket office is\r\n\tshut, and the village is a long\r\n\twalk away through the dark.\r\n\r\n\tBefore the doors close you can\r\n\tstill take one thing with you.")),
        Put(kv_self::evtq17_01, 2, Lit("take your bag")),
        Put(kv_self::evtq17_01, 3, Lit("grab train compartment's\r\n\tfirst aid kit")),
        Put(kv_self::evtq17_01, 4, Lit("ask for a company")),
        Put(kv_self::evtq17_01, 5,
            Lit("Your bag is where you left it. At\r\n\tthe bottom lies a steak knife.\r\n\t(+ITEM)")),
        Put(kv_self::evtq17_01, 6,
            Lit("You break the seal of the first\r\n\taid kit: painkillers and a roll\r\n\tof bandage, enough for one night.\r\n\t(+ITEM)")),
        Put(kv_self::evtq17_01, 7,
            Lit("A girl from the last carriage\r\n\tsays she is going your way.\r\n\t(+ALLY)")),
        Put(kv_self::evtq17_02, 0, Lit("PATH TO THE VILLAGE")),
        Put(kv_self::evtq17_02, 1,
            Lit("Halfway to the village three\r\n\tfigures step out of the trees.\r\n\tTheir faces are smeared with mud,\r\n\tand one holds a rusty sickle.\r\n\r\n\tThey do not say a word. They\r\n\tjust wait for you to move.")),
        Put(kv_self::evtq17_02, 2, Lit("try to overpower them")),
        Put(kv_self::evtq17_02, 3, Lit("outrun them")),
        Put(kv_self::evtq17_02, 4, Lit("throw a rock,\r\n\taiming for their heads")),
        Put(kv_self::evtq17_02, 5,
            Lit("(strength check: success)\r\n\tYou go for the one with the\r\n\tsickle and wrench it from him.\r\n\tThe other two lose their nerve\r\n\tand scatter into the trees.\r\n\r\n\tThe path to the village is clear.\r\n\t(+5 EXPERIENCE)")),
        Put(kv_self::evtq17_02, 6,
            Lit("(strength check: failure)\r\n\tThere are too many of them. A\r\n\tfist catches your chin and\r\n\tsomething cracks. You crawl away\r\n\twhile they laugh.\r\n\r\n\tThey let you go. Your jaw will\r\n\tremember them.\r\n\t(+INJURY)")),
        Put(kv_self::evtq17_02, 7,
            Lit("(dexterity check: success)\r\n\tYou bolt down the slope and do\r\n\tnot look back. Their steps fall\r\n\tbehind you, and then stop.\r\n\t(+5 EXPERIENCE)")),
        Put(kv_self::evtq17_02, 8,
            Lit("(dexterity check: failure)\r\n\tYou run, but the sickle is\r\n\tfaster. It opens your side as\r\n\tyou pass, and blood soaks your\r\n\tshirt before the first houses.\r\n\r\n\tThey did not follow. They did\r\n\tnot need to.\r\n\t(+INJURY)")),
        Put(kv_self::evtq17_02, 9,
            Lit("(perception check: success)\r\n\tYou spot a loose stone and the\r\n\tgap in their line at once. The\r\n\trock takes the leader on the\r\n\ttemple and he goes down. The\r\n\tothers drag him away.\r\n\r\n\tYou walk on, watching the trees.\r\n\t(+5 EXPERIENCE)")),
        Put(kv_self::evtq17_02, 10,
            Lit("(perception check: failure)\r\n\tThe rock goes wide. The leader\r\n\tpins your arm and brings a stone\r\n\tdown on your hand, once, twice.\r\n\r\n\tYou reach the village holding\r\n\tit to your chest.\r\n\t(+INJURY)")),
        Rows(kv_self::trn_mystery11_evt, 0, 7, mys, 523),
        Rows(kv_self::trn_mystery14_event, 0, 1, ni, 39),
        Rows(kv_self::trn_mystery14_event, 1, 15, ni, 56),
        Rows(kv_self::trn_mystery21_evt, 0, 18, yon, 65),
        Rows(kv_self::trn_mystery10, 1, 5, mys, 372),
        Rows(kv_self::trn_mystery10, 9, 2, mys, 377),
        Rows(kv_self::trn_mystery10, 7, 2, mys, 379),
        Rows(kv_self::trn_mystery10, 11, 12, mys, 381),
        Rows(kv_self::trn_mystery10, 25, 1, mys, 393),
        Rows(kv_self::trn_mystery10, 27, 41, mys, 394),
        Rows(kv_self::trn_mystery10, 69, 15, mys, 436),
        // The school mystery: its intro pages and texts, the two text
        // arrays sharing one index range.
        Rows(kv_self::trn_mystery07_intro, 0, 3, mys, 232),
        Rows(kv_self::trnsl_mystery07, 0, 2, mys, 235),
        Rows(kv_self::trn_mystery07, 2, 3, mys, 237),
        Rows(kv_self::trnsl_mystery07, 5, 3, mys, 240),
        Rows(kv_self::trn_mystery07, 8, 1, mys, 243),
        Rows(kv_self::trnsl_mystery07, 9, 1, mys, 244),
        Rows(kv_self::trn_mystery07, 10, 1, mys, 245),
        Rows(kv_self::trnsl_mystery07, 11, 2, mys, 246),
        Rows(kv_self::trn_mystery07, 13, 10, mys, 248),
        Rows(kv_self::trn_mystery07, 23, 1, ui, 12),
        Rows(kv_self::trn_mystery07, 24, 24, mys, 258),
        // The vigil's texts: its intro pages, the house's texts, its endings.
        Rows(kv_self::trn_mystery18_intro, 0, 3, mys, 642),
        Rows(kv_self::trn_mystery18, 0, 103, mys, 645),
        Rows(kv_self::trn_mystery18_end, 0, 12, mys, 748),
        // The rainy village mystery (the second grid, rows 85 to 137) and
        // the train mystery's own English.
        Rows(kv_self::trn_mystery16_name, 0, 1, ni, 85),
        Rows(kv_self::trn_mystery16_intro, 0, 3, ni, 86),
        Rows(kv_self::trn_mystery16_map, 0, 49, ni, 89),
        Put(kv_self::trn_mystery17_name, 0, Lit("TRAGIC TALE OF A TRAINWAY TABLET")),
        Put(kv_self::trn_mystery17_intro, 0,
            Lit("The night train to the coast slows, shudders and stops in the middle of nowhere. Rain drums on the "
                "roof. Somewhere ahead the lights of a small village blink through the trees.")),
        Put(kv_self::trn_mystery17_intro, 1,
            Lit("The conductor says the line is blocked. Nobody answers his radio. The passengers grow quiet, then "
                "restless, and one by one they look at you.")),
        Put(kv_self::trn_mystery17_intro, 2,
            Lit("You tuck the tablet you were carrying into your coat. Whoever waits at the end of this line asked "
                "for it by name.")),
        Put(kv_self::trn_mystery17_intro, 3,
            Lit("Follow the route on the map: the compartment, the building by the tracks, the paths through the "
                "forest or the road to the village.")),
        Put(kv_self::trn_mystery17_gossip, 0, Lit("DUMPSTER\r\n\tDIVE")),
    };
    Line(1); RunTable(frame, {&kv_global::LOC_mys, &kv_global::LOC_ni, &kv_global::LOC_yon, &kv_global::LOC_ui}, steps);
    Line(2); Call(show_debug_message, Str("translation_mysteries: only the mysteries' event card texts are filled; the rest is not built yet"));
    return result;
}
