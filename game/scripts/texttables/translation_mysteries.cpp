// translation_mysteries(): stands in for the table of the mystery texts until it is
// built, so the driver can run it in its place. It fills only what the event
// cards built so far read: mystery 17's two cards (the train station and the
// path to the village), whose texts are the same English in every language,
// and mystery 21's event texts of the locked apartment, from its grid; the
// rest is left out, and it says so on the console.
#include "game/scripts/texttables/TextTable.h"

KIV_STANDIN(translation_mysteries) {
    using namespace kv_texts;
    enum { yon };
    static const Step steps[] = {
        Put(kv_self::evtq17_01, 0, Lit("TRAIN STATION")),
        Put(kv_self::evtq17_01, 1,
            Lit("The night train has left you on an empty platform.\r\n\tThe station clock has stopped, the ticket\r\n\toffice is shut, and the village is a long\r\n\twalk away through the dark.\r\n\r\n\tBefore the doors close you can still take\r\n\tone thing from the carriage.")),
        Put(kv_self::evtq17_01, 2, Lit("take your bag")),
        Put(kv_self::evtq17_01, 3, Lit("grab train compartment's\r\n\tfirst aid kit")),
        Put(kv_self::evtq17_01, 4, Lit("ask for a company")),
        Put(kv_self::evtq17_01, 5,
            Lit("Your bag is where you left it. At the bottom, a steak knife.\r\n\t(+ITEM)")),
        Put(kv_self::evtq17_01, 6,
            Lit("You break the seal of the first aid kit: painkillers and\r\n\ta roll of bandage, enough for one bad night.\r\n\t(+ITEM)")),
        Put(kv_self::evtq17_01, 7,
            Lit("A girl from the last carriage says she is going your way.\r\n\t(+ALLY)")),
        Put(kv_self::evtq17_02, 0, Lit("PATH TO THE VILLAGE")),
        Put(kv_self::evtq17_02, 1,
            Lit("Halfway down the path to the village three\r\n\tfigures step out of the trees. Their faces\r\n\tare smeared with mud, and one of them holds\r\n\ta rusty sickle.\r\n\r\n\tThey do not say a word. They just wait\r\n\tfor you to move.")),
        Put(kv_self::evtq17_02, 2, Lit("try to overpower them")),
        Put(kv_self::evtq17_02, 3, Lit("outrun them")),
        Put(kv_self::evtq17_02, 4, Lit("throw a rock,\r\n\taiming for their heads")),
        Put(kv_self::evtq17_02, 5,
            Lit("(strength check: success)\r\n\tYou go for the one with the sickle and wrench\r\n\tit out of his hands. The other two lose their\r\n\tnerve and scatter into the trees.\r\n\r\n\tThe path to the village is clear.\r\n\t(+5 EXPERIENCE)")),
        Put(kv_self::evtq17_02, 6,
            Lit("(strength check: failure)\r\n\tThere are too many of them. A fist catches\r\n\tyou on the chin and something cracks. You\r\n\tcrawl away while they laugh, spitting blood.\r\n\r\n\tThey let you go. Your jaw will remember them.\r\n\t(+INJURY)")),
        Put(kv_self::evtq17_02, 7,
            Lit("(dexterity check: success)\r\n\tYou bolt down the slope and do not look back.\r\n\tTheir steps fall behind you, and then stop.\r\n\t(+5 EXPERIENCE)")),
        Put(kv_self::evtq17_02, 8,
            Lit("(dexterity check: failure)\r\n\tYou run, but the sickle is faster. It opens\r\n\tyour side as you pass, and the blood soaks\r\n\tyour shirt before you reach the first houses.\r\n\r\n\tThey did not follow. They did not need to.\r\n\t(+INJURY)")),
        Put(kv_self::evtq17_02, 9,
            Lit("(perception check: success)\r\n\tYou spot the loose stone at your feet and\r\n\tthe gap in their line at the same moment. The\r\n\trock takes the leader on the temple and he\r\n\tgoes down. The others drag him away.\r\n\r\n\tYou walk on, watching the trees.\r\n\t(+5 EXPERIENCE)")),
        Put(kv_self::evtq17_02, 10,
            Lit("(perception check: failure)\r\n\tThe rock goes wide. The leader catches your\r\n\tarm before you can pick up another and brings\r\n\tthe stone down on your hand, once, twice.\r\n\r\n\tYou reach the village holding it to your chest.\r\n\t(+INJURY)")),
        Rows(kv_self::trn_mystery21_evt, 0, 18, yon, 65),
    };
    Line(1); RunTable(frame, {&kv_global::LOC_yon}, steps);
    Line(2); Call(show_debug_message, Str("translation_mysteries: only mystery 17's event cards and mystery 21's event texts are filled; the other mystery texts are not built yet"));
    return result;
}
