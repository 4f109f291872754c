// translation_december(): the December content's texts, the last table the
// driver runs: old god 7's texts at element 7 of the old god arrays (the
// other elements are the old god table's), the three December statuses,
// the tainted violin, the holy glyphs spell, the three December event
// cards, the broken box cutter, the December texts (element 26 again, as
// the driver wrote it first), the history club's line, the god's
// achievements-page entry, the seven achievements, the miscellaneous texts
// and the funny mask. The statuses' effect texts open with a status-kind
// label: the first its own row of the status grid, the other two the label
// the status table stored (read once, so that table must have run). The
// items' card texts join their kind prefix and description with "###".
// Elements written past the end leave zero behind them: elements 0-6 of
// the ending arrays, element 3 of the first status, 3-9 of the two items.
// The generic popup picks one of dec_misc's 23-25, three rows of their own.
#include "game/scripts/texttables/TextTable.h"

KIV_SCRIPT(translation_december) {
    using namespace kv_texts;
    enum { dec, perk, small, spl, san };
    enum { label };
    static const Step steps[] = {
        Rows(kv_self::oldgod_introtext, 7, 1, dec, 1),
        Rows(kv_self::oldgod_textup, 7, 1, dec, 2),
        Rows(kv_self::oldgod_textdown, 7, 1, dec, 3),
        Rows(kv_self::oldgod_screentitle, 7, 1, dec, 4),
        Rows(kv_self::oldgod_screentext, 7, 1, dec, 5),
        Rows(kv_self::oldgod_screenrule, 7, 1, dec, 6),
        Rows(kv_self::oldgod_extra, 7, 1, dec, 7),
        Rows(kv_self::oldgod_endinga, 7, 1, dec, 8),
        Rows(kv_self::oldgod_endingb, 7, 1, dec, 9),
        Rows(kv_self::oldgod_endingc, 7, 1, dec, 10),
        Rows(kv_self::trnsl_stat_wasitalladream, 0, 1, dec, 11),
        Put(kv_self::trnsl_stat_wasitalladream, 1, RowOf(perk, 157), RowOf(dec, 12)),
        Rows(kv_self::trnsl_stat_wasitalladream, 2, 1, dec, 13),
        Put(kv_self::trnsl_stat_wasitalladream, 4, Lit("")),
        HoldElement(label, kv_self::trnsl_statusbasic, 2),
        Rows(kv_self::trnsl_hallucination, 0, 1, dec, 14),
        Put(kv_self::trnsl_hallucination, 1, HeldText(label), RowOf(dec, 15)),
        Rows(kv_self::trnsl_hallucination, 2, 1, dec, 16),
        Rows(kv_self::trnsl_flashbacks, 0, 1, dec, 17),
        Put(kv_self::trnsl_flashbacks, 1, HeldText(label), RowOf(dec, 18)),
        Rows(kv_self::trnsl_flashbacks, 2, 1, dec, 19),
        Rows(kv_self::trnsl_taintedviolin, 0, 1, dec, 20),
        Put(kv_self::trnsl_taintedviolin, 1, RowOf(small, 18), Lit("###"), RowOf(dec, 21)),
        Rows(kv_self::trnsl_taintedviolin, 2, 1, dec, 22),
        Rows(kv_self::trnsl_taintedviolin, 10, 1, dec, 23),
        Put(kv_self::trnsl_taintedviolin, 11, RowOf(small, 75), RowOf(small, 67)),
        Rows(kv_self::trnsl_holyglyphs, 0, 1, dec, 24),
        Put(kv_self::trnsl_holyglyphs, 1, RowOf(spl, 2), RowOf(dec, 25)),
        Put(kv_self::trnsl_holyglyphs, 2, RowOf(spl, 3), RowOf(spl, 9)),
        Rows(kv_self::trnsl_december, 0, 1, dec, 26),
        Rows(kv_self::trn_evt181, 0, 6, dec, 27),
        Rows(kv_self::trn_evt182, 0, 8, dec, 33),
        Rows(kv_self::trn_evt183, 0, 9, dec, 41),
        Rows(kv_self::trnsl_boxcutterbroken, 0, 2, dec, 50),
        Rows(kv_self::trnsl_december, 1, 26, dec, 52),
        Rows(kv_self::trnsl_december, 27, 2, dec, 128),
        Rows(kv_self::dec_onyx, 0, 1, dec, 78),
        Rows(kv_self::oldgod_endingd, 7, 1, dec, 79),
        Rows(kv_self::oldgod_endinge, 7, 1, dec, 80),
        Rows(kv_self::dec_achiev, 0, 14, dec, 81),
        Rows(kv_self::dec_misc, 0, 15, dec, 95),
        Rows(kv_self::dec_misc, 15, 3, dec, 114),
        Rows(kv_self::dec_misc, 18, 1, dec, 120),
        Rows(kv_self::dec_misc, 19, 4, san, 22),
        Rows(kv_self::dec_misc, 23, 3, dec, 130),
        Rows(kv_self::dec_misc, 26, 1, san, 26),
        Rows(kv_self::trnsl_funnymask, 0, 1, dec, 110),
        Put(kv_self::trnsl_funnymask, 1, RowOf(small, 17), Lit("###"), RowOf(dec, 111)),
        Rows(kv_self::trnsl_funnymask, 2, 1, dec, 112),
        Rows(kv_self::trnsl_funnymask, 10, 1, dec, 113),
        Put(kv_self::trnsl_funnymask, 11, RowOf(small, 84), RowOf(small, 75)),
    };
    RunTable(frame, {&kv_global::LOC_dec, &kv_global::LOC_perk, &kv_global::LOC_small, &kv_global::LOC_spl, &kv_global::LOC_san},
             steps);
    return result;
}
