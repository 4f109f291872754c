// translation_mystery17(): the texts of mysteries 17, 21 and 22. The train
// mystery's are English texts of the program, the same in every language and
// stored as written (a "#" stays a "#": its intro pages break their lines
// with it); its scene texts and option results break their lines with CR LF,
// each line after the first indented by one TAB, and each result closes with
// a line naming its reward or cost. Then the substitute teacher's texts,
// rows 14 to 41 of the fifth mystery grid (the main array in three groups,
// the book and the solution place between them), and the locked apartment's,
// rows 12 and 65 to 85 of the fourth.
#include "game/scripts/texttables/TextTable.h"

KIV_SCRIPT(translation_mystery17) {
    using namespace kv_texts;
    enum { go, yon };
    static const Step steps[] = {
        Put(kv_self::trn_mystery17_name, 0, Lit("TRAGIC TALE OF A TRAINWAY TABLET")),
        Put(kv_self::trn_mystery17_intro, 0, Lit("TRAGIC TALE OF A TRAINWAY TABLET\r\n\r\n\tThe night train to the coast slows, shudders and stops in the middle of nowhere.#Rain drums on the roof of the carriage. The lights flicker once, twice, then die.#Somewhere ahead, through the wet trees, the lamps of a small village blink.#The tablet in your coat is still warm....")),
        Put(kv_self::trn_mystery17_intro, 1, Lit("The conductor walks the aisle with a torch.#<<The line is blocked,>> he says. <<The radio is dead.>>#The passengers grow quiet, then restless.#One by one they turn in their seats and stare at you, as if they knew.")),
        Put(kv_self::trn_mystery17_intro, 2, Lit("You carry a stone tablet wrapped in sacking.#A stranger paid you to bring it to the village. Paid well.#The letters cut into it are older than any language you know,#and at night they seem to move.")),
        Put(kv_self::trn_mystery17_intro, 3, Lit("An old woman grips your sleeve as you step down onto the gravel.#<<Do not give it to them,>> she whispers. <<Whatever they offer.>>#Then she lets go, and she is gone into the rain before you can answer.#Follow the tracks: the station, the forest path, the village.")),
        Put(kv_self::trn_mystery17_gossip, 0, Lit("DUMPSTER\r\n\tDIVE")),
        Put(kv_self::evtq17_01, 0, Lit("TRAIN STATION")),
        Put(kv_self::evtq17_01, 1, Lit("The night train leaves you on an\r\n\tempty platform. The clock has\r\n\tstopped, the ticket office is shut,\r\n\tand the village is a long walk\r\n\taway through the dark.\r\n\tBefore the doors close you can\r\n\ttake one thing out.")),
        Put(kv_self::evtq17_01, 2, Lit("take your bag")),
        Put(kv_self::evtq17_01, 3, Lit("grab train compartment's\r\n\tfirst aid kit")),
        Put(kv_self::evtq17_01, 4, Lit("ask for a company")),
        Put(kv_self::evtq17_01, 5, Lit("Your bag is where you put it.\r\n\tAt its bottom lies a knife.\r\n\t(+ITEM)")),
        Put(kv_self::evtq17_01, 6, Lit("You break the seal of the kit:\r\n\tpainkillers and a roll of bandage,\r\n\tenough for a long night.\r\n\t(+ITEM)")),
        Put(kv_self::evtq17_01, 7, Lit("A girl from the last carriage says\r\n\tshe is going your way, too.\r\n\t(+ALLY)")),
        Put(kv_self::evtq17_02, 0, Lit("PATH TO THE VILLAGE")),
        Put(kv_self::evtq17_02, 1, Lit("Halfway to the village three\r\n\tfigures step out of the trees.\r\n\tTheir faces are smeared with mud,\r\n\tand one holds a rusty sickle.\r\n\tThey do not say a word.\r\n\tThey stand across the path\r\n\tand wait to see which way\r\n\tyou turn.")),
        Put(kv_self::evtq17_02, 2, Lit("try to overpower them")),
        Put(kv_self::evtq17_02, 3, Lit("outrun them")),
        Put(kv_self::evtq17_02, 4, Lit("throw a rock,\r\n\taiming for their heads")),
        Put(kv_self::evtq17_02, 5, Lit("(strength check: success)\r\n\tYou go for the one with the sickle and\r\n\twrench it out of his hands. The other\r\n\ttwo lose their nerve and scatter into\r\n\tthe trees without a sound.\r\n\r\n\tThe path to the village is clear, and\r\n\tthe rusty sickle is yours today.\r\n\t(+5 EXPERIENCE)")),
        Put(kv_self::evtq17_02, 6, Lit("(strength check: failure)\r\n\tThere are too many of them. A fist\r\n\tcatches your chin and something in\r\n\tyour jaw cracks. You crawl away on\r\n\tyour hands through the mud while\r\n\tthey stand over you and laugh.\r\n\r\n\tThey let you go. Your jaw will\r\n\tremember their three faces.\r\n\t(+INJURY)")),
        Put(kv_self::evtq17_02, 7, Lit("(dexterity check: success)\r\n\tYou bolt down the slope and do not\r\n\tlook back. Their steps fall behind\r\n\tyou, fainter and fainter, and then\r\n\tstop. The lights of the village\r\n\tare near.\r\n\t(+5 EXPERIENCE)")),
        Put(kv_self::evtq17_02, 8, Lit("(dexterity check: failure)\r\n\tYou run, but the sickle is faster. It\r\n\topens your side as you pass, and the\r\n\tblood soaks through your shirt before\r\n\tyou see the first houses of the village.\r\n\r\n\tThey did not follow you. They did not\r\n\tneed to. You could hear them\r\n\tlaughing somewhere behind you in the\r\n\tdark, long after the trees have closed.\r\n\t(+INJURY)")),
        Put(kv_self::evtq17_02, 9, Lit("(perception check: success)\r\n\tYou spot a loose stone and the gap in\r\n\ttheir line at once. The rock takes the\r\n\tleader on the temple and he goes down\r\n\twithout a sound. The others drag him\r\n\tback into the trees by his ankles,\r\n\tmuttering low.\r\n\r\n\tYou walk on towards the village,\r\n\twatching the dark on either side.\r\n\t(+5 EXPERIENCE)")),
        Put(kv_self::evtq17_02, 10, Lit("(perception check: failure)\r\n\tThe rock goes wide and clatters off\r\n\tinto the ferns. The leader pins your\r\n\tarm against a tree and brings a stone\r\n\tdown on your hand, once, then twice.\r\n\r\n\tYou reach the village before dawn,\r\n\tholding the hand to your chest, and\r\n\tyou cannot feel two of your fingers.\r\n\tThey will not mend before the spring.\r\n\t(+INJURY)")),
        Rows(kv_self::trnsl_mystery22, 0, 4, go, 14),
        Rows(kv_self::trnsl_mystery22_book, 0, 10, go, 18),
        Rows(kv_self::trnsl_mystery22, 4, 2, go, 28),
        Rows(kv_self::trnsl_mystery22_location, 0, 1, go, 30),
        Rows(kv_self::trnsl_mystery22, 6, 11, go, 31),
        Rows(kv_self::trn_mystery21_name, 0, 1, yon, 12),
        Rows(kv_self::trn_mystery21_evt, 0, 18, yon, 65),
        Rows(kv_self::trn_mystery21, 0, 3, yon, 83),
    };
    RunTable(frame, {&kv_global::LOC_go, &kv_global::LOC_yon}, steps);
    return result;
}
