// translation_mysteries(): stands in for the table of the mystery texts until
// it is built, so the driver can run it in its place. It fills only what the
// event cards built so far read: mystery 17's two cards (the train station
// and the path to the village), whose texts are the same English in every
// language; the painting mystery's work shed (the mysteries grid, rows 523 to
// 529); the nails mystery's killer place and its three encounters; and the
// locked apartment's event texts; the festival mystery's texts (the
// mysteries grid, rows 372 to 450, in the order the festival's screens read
// them: the inn's options come in the order 9, 10, 7, 8, and elements 0, 6,
// 23, 24, 26 and 68 are never written); and the starts, stage books, ending
// cards and closing pages of the hospital, crimson cape, painting, eels,
// seaside, nails and ramen mysteries. The rest it leaves out, and it says
// so on the console.
#include "game/scripts/texttables/TextTable.h"

KIV_STANDIN(translation_mysteries) {
    using namespace kv_texts;
    enum { mys, ni, yon };
    static const Step steps[] = {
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
        // The hospital, crimson cape, painting, eels, seaside, nails and ramen
        // mysteries: names, intro pages, side quests, solution places, stage
        // books, ending cards and closing pages. The eels' pronoun rows are
        // those of "she".
        Rows(kv_self::trn_mystery08_name, 0, 1, mys, 286),
        Rows(kv_self::trn_mystery08_intro, 0, 2, mys, 287),
        Put(kv_self::trn_mystery08_sidequest, 0, Lit("")),
        Put(kv_self::trn_mystery08_sidequest, 1, Lit("")),
        Put(kv_self::trn_mystery08_sidequest, 2, Lit("")),
        Rows(kv_self::mystery08_end, 0, 7, mys, 322),
        Rows(kv_self::trn_mystery09_name, 0, 1, mys, 331),
        Rows(kv_self::trn_mystery09_intro, 0, 3, mys, 332),
        Rows(kv_self::trn_mystery09_sidequest, 0, 3, mys, 335),
        Rows(kv_self::trn_mystery09_gossip, 0, 1, mys, 338),
        Rows(kv_self::trn_mystery09, 4, 2, mys, 339),
        Rows(kv_self::trn_mystery09, 9, 2, mys, 341),
        Rows(kv_self::trn_mystery09, 7, 2, mys, 343),
        Rows(kv_self::trn_mystery09, 11, 11, mys, 345),
        Rows(kv_self::trn_mystery09_book, 0, 13, mys, 356),
        Rows(kv_self::trn_mystery11_name, 0, 1, mys, 471),
        Rows(kv_self::trn_mystery11_intro, 0, 3, mys, 472),
        Rows(kv_self::trn_mystery11_end, 0, 14, mys, 530),
        Rows(kv_self::trn_mystery12_name, 0, 1, mys, 547),
        Rows(kv_self::trn_mystery12_intro, 0, 2, mys, 548),
        Rows(kv_self::trn_mystery12_sidequest, 0, 3, mys, 561),
        Rows(kv_self::trn_mystery12_location, 0, 1, mys, 564),
        Rows(kv_self::trn_mystery12_endcrawl, 0, 3, mys, 577),
        Rows(kv_self::trn_mystery12_end, 0, 9, mys, 580),
        Rows(kv_self::trn_mystery12_book, 0, 5, mys, 589),
        Rows(kv_self::trn_mystery12_book, 5, 1, mys, 551),
        Rows(kv_self::trn_mystery12_book, 6, 8, mys, 594),
        Rows(kv_self::trn_mystery12_book, 14, 1, mys, 552),
        Rows(kv_self::trn_mystery12_book, 15, 2, mys, 602),
        Rows(kv_self::trn_mystery13_name, 0, 1, ni, 1),
        Rows(kv_self::trn_mystery13_intro, 0, 2, ni, 2),
        Rows(kv_self::trn_mystery13_sidequest, 0, 3, ni, 4),
        Rows(kv_self::trn_mystery13_location, 0, 1, ni, 7),
        Rows(kv_self::trn_mystery13_end, 0, 11, ni, 8),
        Rows(kv_self::trn_mystery13_book, 0, 10, ni, 19),
        Rows(kv_self::trn_mystery14_name, 0, 1, ni, 32),
        Rows(kv_self::trn_mystery14_intro, 0, 2, ni, 33),
        Rows(kv_self::trn_mystery14_sidequest, 0, 1, ni, 35),
        Rows(kv_self::trn_mystery14_location, 0, 1, ni, 38),
        Rows(kv_self::trn_mystery14_book, 0, 16, ni, 40),
        Rows(kv_self::trn_mystery14_ending, 0, 11, ni, 71),
        Rows(kv_self::trn_mystery15_name, 0, 1, mys, 607),
        Rows(kv_self::trn_mystery15_intro, 0, 3, mys, 608),
        Rows(kv_self::trn_mystery15_sidequest, 0, 3, mys, 611),
        Rows(kv_self::trn_mystery15_location, 0, 1, mys, 614),
        Rows(kv_self::trn_mystery15_progress, 0, 2, mys, 615),
        Put(kv_self::trn_mystery15_progress, 2, Lit("")),
        Rows(kv_self::trn_mystery15_progress, 3, 1, mys, 617),
        Put(kv_self::trn_mystery15_progress, 4, Lit("")),
        Rows(kv_self::trn_mystery15_progress, 5, 3, mys, 618),
        Put(kv_self::trn_mystery15_progress, 8, Lit("")),
        Rows(kv_self::trn_mystery15_progress, 9, 3, mys, 621),
        Put(kv_self::trn_mystery15_progress, 12, Lit("")),
        Rows(kv_self::trn_mystery15_progress, 13, 1, mys, 624),
        Put(kv_self::trn_mystery15_progress, 14, Lit("")),
        Rows(kv_self::trn_mystery15_progress, 15, 1, mys, 625),
        Rows(kv_self::trn_mystery15_ending, 0, 12, mys, 626),
    };
    Line(1); RunTable(frame, {&kv_global::LOC_mys, &kv_global::LOC_ni, &kv_global::LOC_yon}, steps);
    Line(2); Call(show_debug_message, Str("translation_mysteries: only the mysteries' event card texts are filled; the rest is not built yet"));
    return result;
}
