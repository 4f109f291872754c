// translation_december(): stands in for the December table until it is
// built. It fills only what the screens built so far read: the array of the
// December content's texts (the challenge page shows three of them), god
// 7's seven texts on the summoning circle and the three December statuses'
// texts their cards read (each status's kind label leads its effect text),
// the December spell's name, rules text and tag line, the broken box
// cutter's name and breaking line (a fight's reward), and the side menu's
// and the fight's other texts (the exit, the option helps, the ritual
// heading and captions, the allies' four attack calls), and the texts of the
// December items (the tainted violin, the broken box cutter and the funny
// mask), which their cards read, and the bad dreams', the mask festival's
// and the crumbling reality's event texts; the achievements and other texts
// are left out, and it says so on the console.
#include "game/scripts/texttables/TextTable.h"

KIV_STANDIN(translation_december) {
    using namespace kv_texts;
    enum { dec, perk, spl, san, small };
    static const Step steps[] = {
        Rows(kv_self::trnsl_december, 0, 1, dec, 26),
        Rows(kv_self::trnsl_december, 1, 26, dec, 52),
        Rows(kv_self::trnsl_december, 27, 2, dec, 128),
        Rows(kv_self::oldgod_introtext, 7, 1, dec, 1),
        Rows(kv_self::oldgod_textup, 7, 1, dec, 2),
        Rows(kv_self::oldgod_textdown, 7, 1, dec, 3),
        Rows(kv_self::oldgod_screentitle, 7, 1, dec, 4),
        Rows(kv_self::oldgod_screentext, 7, 1, dec, 5),
        Rows(kv_self::oldgod_screenrule, 7, 1, dec, 6),
        Rows(kv_self::oldgod_extra, 7, 1, dec, 7),
        Rows(kv_self::trnsl_stat_wasitalladream, 0, 1, dec, 11),
        Rows(kv_self::trn_evt181, 0, 6, dec, 27),
            Put(kv_self::trnsl_stat_wasitalladream, 1, RowOf(perk, 157), RowOf(dec, 12)),
            Rows(kv_self::trnsl_stat_wasitalladream, 2, 1, dec, 13), Put(kv_self::trnsl_stat_wasitalladream, 4, Lit("")),
        HoldElement(0, kv_self::trnsl_statusbasic, 2),
        Rows(kv_self::trnsl_hallucination, 0, 1, dec, 14),
            Put(kv_self::trnsl_hallucination, 1, HeldText(0), RowOf(dec, 15)), Rows(kv_self::trnsl_hallucination, 2, 1, dec, 16),
        Rows(kv_self::trnsl_flashbacks, 0, 1, dec, 17),
            Put(kv_self::trnsl_flashbacks, 1, HeldText(0), RowOf(dec, 18)), Rows(kv_self::trnsl_flashbacks, 2, 1, dec, 19),
        Rows(kv_self::trnsl_holyglyphs, 0, 1, dec, 24),
            Put(kv_self::trnsl_holyglyphs, 1, RowOf(spl, 2), RowOf(dec, 25)),
            Put(kv_self::trnsl_holyglyphs, 2, RowOf(spl, 3), RowOf(spl, 9)),
        Rows(kv_self::trn_evt182, 0, 8, dec, 33),
        Rows(kv_self::trn_evt183, 0, 9, dec, 41),
        Rows(kv_self::dec_misc, 0, 15, dec, 95), Rows(kv_self::dec_misc, 15, 3, dec, 114),
            Rows(kv_self::dec_misc, 18, 1, dec, 120), Rows(kv_self::dec_misc, 19, 4, san, 22),
        Rows(kv_self::trnsl_taintedviolin, 0, 1, dec, 20),
            Put(kv_self::trnsl_taintedviolin, 1, RowOf(small, 18), Lit("###"), RowOf(dec, 21)),
            Rows(kv_self::trnsl_taintedviolin, 2, 1, dec, 22), Rows(kv_self::trnsl_taintedviolin, 10, 1, dec, 23),
            Put(kv_self::trnsl_taintedviolin, 11, RowOf(small, 75), RowOf(small, 67)),
        Rows(kv_self::trnsl_boxcutterbroken, 0, 2, dec, 50),
        Rows(kv_self::trnsl_funnymask, 0, 1, dec, 110),
            Put(kv_self::trnsl_funnymask, 1, RowOf(small, 17), Lit("###"), RowOf(dec, 111)),
            Rows(kv_self::trnsl_funnymask, 2, 1, dec, 112), Rows(kv_self::trnsl_funnymask, 10, 1, dec, 113),
            Put(kv_self::trnsl_funnymask, 11, RowOf(small, 84), RowOf(small, 75)),
    };
    RunTable(frame, {&kv_global::LOC_dec, &kv_global::LOC_perk, &kv_global::LOC_spl, &kv_global::LOC_san, &kv_global::LOC_small},
             steps);
    Call(show_debug_message, Str("translation_december: only the December texts, god 7's, the December statuses', spell's and items' and the allies' attack calls are filled; the rest is not built yet"));
    return result;
}
