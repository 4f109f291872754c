// translation_allies(): the allies' talk lines, the let-go texts and one
// array per follower card, from the small-card grid (two allies from the
// spell grid). The label (row 621) is read once and heads every follower's
// flavour text on a line of its own, two empty lines before the flavour.
// The dogs share texts: copies are taken after their sources are written.
#include "game/scripts/texttables/TextTable.h"

KIV_SCRIPT(translation_allies) {
    using namespace kv_texts;
    enum { small, spl };
    static const Step steps[] = {
        Rows(kv_self::trnsl_ally, 0, 21, small, 598),
        Rows(kv_self::ally00, 0, 2, small, 619),
        Hold(0, small, 621),
        Rows(kv_self::ally01, 0, 1, small, 622), Put(kv_self::ally01, 1, HeldText(0), Lit("###"), RowOf(small, 623)),
            Rows(kv_self::ally01, 2, 2, small, 624),
        Rows(kv_self::ally02, 0, 1, small, 626), Put(kv_self::ally02, 1, HeldText(0), Lit("###"), RowOf(small, 627)),
            Rows(kv_self::ally02, 2, 2, small, 628),
        Rows(kv_self::ally03, 0, 1, small, 630), Put(kv_self::ally03, 1, HeldText(0), Lit("###"), RowOf(small, 631)),
            Rows(kv_self::ally03, 2, 2, small, 632),
        Rows(kv_self::ally04, 0, 1, small, 634), Put(kv_self::ally04, 1, HeldText(0), Lit("###"), RowOf(small, 635)),
            Rows(kv_self::ally04, 2, 3, small, 636),
        Rows(kv_self::ally05, 0, 1, small, 639), Put(kv_self::ally05, 1, HeldText(0), Lit("###"), RowOf(small, 640)),
            Rows(kv_self::ally05, 2, 2, small, 641),
        Rows(kv_self::ally06, 0, 1, small, 643), Put(kv_self::ally06, 1, HeldText(0), Lit("###"), RowOf(small, 644)),
            Rows(kv_self::ally06, 2, 2, small, 645),
        Rows(kv_self::ally07, 0, 1, small, 647), Put(kv_self::ally07, 1, HeldText(0), Lit("###"), RowOf(small, 648)),
            Rows(kv_self::ally07, 2, 3, small, 649),
        Rows(kv_self::ally08, 0, 1, small, 652), Put(kv_self::ally08, 1, HeldText(0), Lit("###"), RowOf(small, 653)),
            Rows(kv_self::ally08, 2, 2, small, 654),
        Rows(kv_self::ally09, 0, 1, small, 656), Put(kv_self::ally09, 1, HeldText(0), Lit("###"), RowOf(small, 657)),
            Rows(kv_self::ally09, 2, 1, small, 658), Copy(kv_self::ally09, 3, kv_self::ally05, 3),
        Rows(kv_self::ally10, 0, 1, small, 659), Put(kv_self::ally10, 1, HeldText(0), Lit("###"), RowOf(small, 660)),
            Rows(kv_self::ally10, 2, 2, small, 661),
        Rows(kv_self::ally11, 0, 1, small, 663), Put(kv_self::ally11, 1, HeldText(0), Lit("###"), RowOf(small, 664)),
            Rows(kv_self::ally11, 2, 3, small, 665),
        Rows(kv_self::ally12, 0, 1, small, 668), Put(kv_self::ally12, 1, HeldText(0), Lit("###"), RowOf(small, 669)),
            Copy(kv_self::ally12, 2, kv_self::ally09, 2, 2),
        Rows(kv_self::ally19, 0, 1, small, 670), Put(kv_self::ally19, 1, HeldText(0), Lit("###"), RowOf(small, 671)),
            Rows(kv_self::ally19, 2, 2, small, 672),
        Rows(kv_self::ally20, 0, 1, spl, 130), Put(kv_self::ally20, 1, HeldText(0), Lit("###"), RowOf(spl, 131)),
            Rows(kv_self::ally20, 2, 3, spl, 132),
        Rows(kv_self::ally21, 0, 1, small, 674), Put(kv_self::ally21, 1, HeldText(0), Lit("###"), RowOf(small, 675)),
            Rows(kv_self::ally21, 2, 3, small, 676),
        Rows(kv_self::ally22, 0, 1, small, 679), Put(kv_self::ally22, 1, HeldText(0), Lit("###"), RowOf(small, 680)),
            Rows(kv_self::ally22, 2, 2, small, 681),
        Rows(kv_self::ally24, 0, 1, small, 683), Put(kv_self::ally24, 1, HeldText(0), Lit("###"), RowOf(small, 684)),
            Rows(kv_self::ally24, 2, 2, small, 685),
        Rows(kv_self::ally25, 0, 1, small, 687), Put(kv_self::ally25, 1, HeldText(0), Lit("###"), RowOf(small, 688)),
            Rows(kv_self::ally25, 2, 2, small, 689),
        Rows(kv_self::ally26, 0, 1, small, 691), Put(kv_self::ally26, 1, HeldText(0), Lit("###"), RowOf(small, 692)),
            Rows(kv_self::ally26, 2, 2, small, 693),
        Rows(kv_self::ally27, 0, 1, spl, 125), Put(kv_self::ally27, 1, HeldText(0), Lit("###"), RowOf(spl, 126)),
            Rows(kv_self::ally27, 2, 3, spl, 127),
        Rows(kv_self::ally28, 0, 1, small, 695), Put(kv_self::ally28, 1, HeldText(0), Lit("###"), RowOf(small, 696)),
            Rows(kv_self::ally28, 2, 3, small, 697),
        Rows(kv_self::ally29, 0, 1, small, 707), Put(kv_self::ally29, 1, HeldText(0), Lit("###"), RowOf(small, 708)),
            Rows(kv_self::ally29, 2, 3, small, 709),
    };
    RunTable(frame, {&kv_global::LOC_small, &kv_global::LOC_spl}, steps);
    return result;
}
