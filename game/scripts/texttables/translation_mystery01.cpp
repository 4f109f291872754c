// translation_mystery01(): the texts of mysteries 1 to 12, 15 and 18 to 20,
// from the mystery grid in one ascending run of rows 1 to 860. Rows 55 to 59
// (the janitor's ending names, which the achievement list reads from the
// grid itself), 293, 435 and 682 are read by no entry. An empty entry is the
// upper (or, in mystery 2's third stage, lower) text of a stage that has
// none, or a slot its mystery leaves blank; it takes no row.
//
// Out of step with the rows: the school mystery's two arrays share the
// indices 0 to 47 (each index in one of them; 23 is the interface grid's
// continue caption), mysteries 9 and 10 write their event card's third
// option after its first two, and the eels' four pronoun texts come from
// the group of rows of kana_gender, drawn anew on every run (the run's one
// random draw) and written before the lower indices of their arrays.
#include "game/scripts/texttables/TextTable.h"

namespace {

// The pronoun of the eels' neighbour: "she" four times in seven, "they"
// twice, "he" once.
kiv::Value DrawKanaGender(kiv::Frame& frame) {
    return Call(choose, Str("she"), Str("she"), Str("she"), Str("she"), Str("they"), Str("they"), Str("he"));
}

}  // namespace

KIV_SCRIPT(translation_mystery01) {
    using namespace kv_texts;
    enum { mys, ui };
    static const Step steps[] = {
        // The janitor's last shift.
        Rows(kv_self::trn_mystery01_name, 0, 1, mys, 1),
        Rows(kv_self::trn_mystery01_intro, 0, 2, mys, 2),
        Rows(kv_self::trn_mystery01_gossip, 0, 1, mys, 4),
        Rows(kv_self::trn_mystery01_sidequest, 0, 3, mys, 5),
        Rows(kv_self::trn_mystery01_location, 0, 1, mys, 8),
        Rows(kv_self::trn_mystery01_book, 0, 2, mys, 9),
        Put(kv_self::trn_mystery01_book, 2, Lit("")),
        Rows(kv_self::trn_mystery01_book, 3, 1, mys, 11),
        Put(kv_self::trn_mystery01_book, 4, Lit("")),
        Rows(kv_self::trn_mystery01_book, 5, 1, mys, 12),
        Put(kv_self::trn_mystery01_book, 6, Lit("")),
        Rows(kv_self::trn_mystery01_book, 7, 3, mys, 13),
        Put(kv_self::trn_mystery01_book, 10, Lit("")),
        Rows(kv_self::trn_mystery01_book, 11, 3, mys, 16),
        Put(kv_self::trn_mystery01_book, 14, Lit("")),
        Rows(kv_self::trn_mystery01_book, 15, 1, mys, 19),
        Rows(kv_self::trn_mystery01_end_normal, 0, 35, mys, 20),
        // The pine forest.
        Rows(kv_self::trn_mystery02_name, 0, 1, mys, 60),
        Rows(kv_self::trn_mystery02_intro, 0, 3, mys, 61),
        Rows(kv_self::trn_mystery02_gossip, 0, 1, mys, 64),
        Rows(kv_self::trn_mystery02_sidequest, 0, 3, mys, 65),
        Rows(kv_self::trn_mystery02_location, 0, 1, mys, 68),
        Put(kv_self::trn_mystery02_book, 0, Lit("")),
        Rows(kv_self::trn_mystery02_book, 1, 4, mys, 69),
        Put(kv_self::trn_mystery02_book, 5, Lit("")),
        Put(kv_self::trn_mystery02_book, 6, Lit("")),
        Rows(kv_self::trn_mystery02_book, 7, 1, mys, 73),
        Put(kv_self::trn_mystery02_book, 8, Lit("")),
        Rows(kv_self::trn_mystery02_book, 9, 1, mys, 74),
        Put(kv_self::trn_mystery02_book, 10, Lit("")),
        Rows(kv_self::trn_mystery02_book, 11, 1, mys, 75),
        Put(kv_self::trn_mystery02_book, 12, Lit("")),
        Rows(kv_self::trn_mystery02_book, 13, 1, mys, 76),
        Put(kv_self::trn_mystery02_book, 14, Lit("")),
        Rows(kv_self::trn_mystery02_book, 15, 1, mys, 77),
        Rows(kv_self::trn_mystery02_ending, 0, 8, mys, 78),
        Rows(kv_self::trn_mystery02_outro, 0, 4, mys, 86),
        Rows(kv_self::trn_mystery02_endings, 0, 3, mys, 90),
        // The abnormal child.
        Rows(kv_self::trn_mystery03_name, 0, 1, mys, 93),
        Rows(kv_self::trn_mystery03_intro, 0, 1, mys, 94),
        Rows(kv_self::trn_mystery03_gossip, 0, 1, mys, 95),
        Rows(kv_self::trn_mystery03_sidequest, 0, 3, mys, 96),
        Rows(kv_self::trn_mystery03_location, 0, 1, mys, 99),
        Rows(kv_self::trn_mystery03_book, 0, 2, mys, 100),
        Put(kv_self::trn_mystery03_book, 2, Lit("")),
        Rows(kv_self::trn_mystery03_book, 3, 1, mys, 102),
        Put(kv_self::trn_mystery03_book, 4, Lit("")),
        Rows(kv_self::trn_mystery03_book, 5, 1, mys, 103),
        Put(kv_self::trn_mystery03_book, 6, Lit("")),
        Rows(kv_self::trn_mystery03_book, 7, 1, mys, 104),
        Put(kv_self::trn_mystery03_book, 8, Lit("")),
        Rows(kv_self::trn_mystery03_book, 9, 1, mys, 105),
        Put(kv_self::trn_mystery03_book, 10, Lit("")),
        Rows(kv_self::trn_mystery03_book, 11, 1, mys, 106),
        Put(kv_self::trn_mystery03_book, 12, Lit("")),
        Rows(kv_self::trn_mystery03_book, 13, 1, mys, 107),
        Put(kv_self::trn_mystery03_book, 14, Lit("")),
        Rows(kv_self::trn_mystery03_book, 15, 1, mys, 108),
        Rows(kv_self::trn_mystery03_ending, 0, 10, mys, 109),
        Rows(kv_self::trn_mystery03_endings, 0, 2, mys, 119),
        // The waking coma: a book of nine lower texts and one upper.
        Rows(kv_self::trn_mystery04_name, 0, 1, mys, 121),
        Rows(kv_self::trn_mystery04_intro, 0, 2, mys, 122),
        Rows(kv_self::trn_mystery04_gossip, 0, 1, mys, 124),
        Rows(kv_self::trn_mystery04_sidequest, 0, 3, mys, 125),
        Rows(kv_self::trn_mystery04_location, 0, 1, mys, 128),
        Rows(kv_self::trn_mystery04_book, 0, 9, mys, 129),
        Rows(kv_self::trn_mystery04_ending, 0, 11, mys, 138),
        Rows(kv_self::trn_mystery04_endings, 0, 2, mys, 149),
        // The quiet household.
        Rows(kv_self::trn_mystery05_name, 0, 1, mys, 151),
        Rows(kv_self::trn_mystery05_intro, 0, 1, mys, 152),
        Rows(kv_self::trn_mystery05_gossip, 0, 1, mys, 153),
        Rows(kv_self::trn_mystery05_sidequest, 0, 3, mys, 154),
        Rows(kv_self::trn_mystery05_location, 0, 1, mys, 157),
        Rows(kv_self::trn_mystery05_book, 0, 2, mys, 158),
        Put(kv_self::trn_mystery05_book, 2, Lit("")),
        Rows(kv_self::trn_mystery05_book, 3, 3, mys, 160),
        Put(kv_self::trn_mystery05_book, 6, Lit("")),
        Rows(kv_self::trn_mystery05_book, 7, 1, mys, 163),
        Put(kv_self::trn_mystery05_book, 8, Lit("")),
        Rows(kv_self::trn_mystery05_book, 9, 1, mys, 164),
        Put(kv_self::trn_mystery05_book, 10, Lit("")),
        Rows(kv_self::trn_mystery05_book, 11, 1, mys, 165),
        Put(kv_self::trn_mystery05_book, 12, Lit("")),
        Rows(kv_self::trn_mystery05_book, 13, 1, mys, 166),
        Put(kv_self::trn_mystery05_book, 14, Lit("")),
        Rows(kv_self::trn_mystery05_book, 15, 1, mys, 167),
        Rows(kv_self::trn_mystery05_ending, 0, 22, mys, 168),
        Rows(kv_self::trn_mystery05_endings, 0, 3, mys, 190),
        // The sailor's return: a book of lower texts only.
        Rows(kv_self::trn_mystery06_name, 0, 1, mys, 193),
        Rows(kv_self::trn_mystery06_intro, 0, 3, mys, 194),
        Rows(kv_self::trn_mystery06_gossip, 0, 1, mys, 197),
        Rows(kv_self::trn_mystery06_sidequest, 0, 4, mys, 198),
        Rows(kv_self::trn_mystery06_location, 0, 1, mys, 202),
        Rows(kv_self::trn_mystery06_book, 0, 8, mys, 203),
        Rows(kv_self::trn_mystery06_end_normal, 0, 17, mys, 211),
        Rows(kv_self::trn_mystery06_endings, 0, 3, mys, 228),
        // The school after dark: index i of the school's texts is row
        // 235 + i up to 22, then the continue caption, then row 234 + i.
        Rows(kv_self::trn_mystery07_name, 0, 1, mys, 231),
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
        Rows(kv_self::trn_mystery07_endings, 0, 4, mys, 282),
        // The locked ward: no side quest texts; the ward's texts skip
        // indices 0, 5 and 6 and row 293.
        Rows(kv_self::trn_mystery08_name, 0, 1, mys, 286),
        Rows(kv_self::trn_mystery08_intro, 0, 2, mys, 287),
        Put(kv_self::trn_mystery08_sidequest, 0, Lit("")),
        Put(kv_self::trn_mystery08_sidequest, 1, Lit("")),
        Put(kv_self::trn_mystery08_sidequest, 2, Lit("")),
        Rows(kv_self::mystery08, 1, 4, mys, 289),
        Rows(kv_self::mystery08, 7, 28, mys, 294),
        Rows(kv_self::mystery08_end, 0, 7, mys, 322),
        Rows(kv_self::trn_mystery08_endings, 0, 2, mys, 329),
        // Crimson cape: the toilet card's texts from index 4, its third
        // option (7 and 8) after the first two.
        Rows(kv_self::trn_mystery09_name, 0, 1, mys, 331),
        Rows(kv_self::trn_mystery09_intro, 0, 3, mys, 332),
        Rows(kv_self::trn_mystery09_sidequest, 0, 3, mys, 335),
        Rows(kv_self::trn_mystery09_gossip, 0, 1, mys, 338),
        Rows(kv_self::trn_mystery09, 4, 2, mys, 339),
        Rows(kv_self::trn_mystery09, 9, 2, mys, 341),
        Rows(kv_self::trn_mystery09, 7, 2, mys, 343),
        Rows(kv_self::trn_mystery09, 11, 11, mys, 345),
        Rows(kv_self::trn_mystery09_book, 0, 13, mys, 356),
        Rows(kv_self::trn_mystery09_endings, 0, 2, mys, 369),
        // The night festival: the inn card's third option after its first
        // two; 0, 6, 23, 24, 26 and 68 are never written, nor row 435; the
        // last intro panel's last three slots are empty.
        Rows(kv_self::trn_mystery10_name, 0, 1, mys, 371),
        Rows(kv_self::trn_mystery10, 1, 5, mys, 372),
        Rows(kv_self::trn_mystery10, 9, 2, mys, 377),
        Rows(kv_self::trn_mystery10, 7, 2, mys, 379),
        Rows(kv_self::trn_mystery10, 11, 12, mys, 381),
        Rows(kv_self::trn_mystery10, 25, 1, mys, 393),
        Rows(kv_self::trn_mystery10, 27, 41, mys, 394),
        Rows(kv_self::trn_mystery10, 69, 15, mys, 436),
        Rows(kv_self::trn_mystery10_intro, 0, 5, mys, 451),
        Rows(kv_self::trn_mystery10_intro, 6, 12, mys, 456),
        Put(kv_self::trn_mystery10_intro, 18, Lit("")),
        Put(kv_self::trn_mystery10_intro, 19, Lit("")),
        Put(kv_self::trn_mystery10_intro, 20, Lit("")),
        Rows(kv_self::trn_mystery10_endings, 0, 3, mys, 468),
        // The painting that watches.
        Rows(kv_self::trn_mystery11_name, 0, 1, mys, 471),
        Rows(kv_self::trn_mystery11_intro, 0, 3, mys, 472),
        Rows(kv_self::trn_mystery11, 0, 48, mys, 475),
        Rows(kv_self::trn_mystery11_evt, 0, 7, mys, 523),
        Rows(kv_self::trn_mystery11_end, 0, 14, mys, 530),
        Rows(kv_self::trn_mystery11_endings, 0, 3, mys, 544),
        // The eel beneath the pier: one pronoun group of four rows, by the
        // word drawn (she 549, he 553, they 557).
        SetGlobal(kv_global::kana_gender, DrawKanaGender),
        Rows(kv_self::trn_mystery12_name, 0, 1, mys, 547),
        Rows(kv_self::trn_mystery12_intro, 0, 1, mys, 548),
        Unless(kv_global::kana_gender, "she", 4),
        Rows(kv_self::trn_mystery12_intro, 1, 1, mys, 549),
        Rows(kv_self::trn_mystery12_house, 10, 1, mys, 550),
        Rows(kv_self::trn_mystery12_book, 5, 1, mys, 551),
        Rows(kv_self::trn_mystery12_book, 14, 1, mys, 552),
        Unless(kv_global::kana_gender, "he", 4),
        Rows(kv_self::trn_mystery12_intro, 1, 1, mys, 553),
        Rows(kv_self::trn_mystery12_house, 10, 1, mys, 554),
        Rows(kv_self::trn_mystery12_book, 5, 1, mys, 555),
        Rows(kv_self::trn_mystery12_book, 14, 1, mys, 556),
        Unless(kv_global::kana_gender, "they", 4),
        Rows(kv_self::trn_mystery12_intro, 1, 1, mys, 557),
        Rows(kv_self::trn_mystery12_house, 10, 1, mys, 558),
        Rows(kv_self::trn_mystery12_book, 5, 1, mys, 559),
        Rows(kv_self::trn_mystery12_book, 14, 1, mys, 560),
        Rows(kv_self::trn_mystery12_sidequest, 0, 3, mys, 561),
        Rows(kv_self::trn_mystery12_location, 0, 1, mys, 564),
        Rows(kv_self::trn_mystery12_house, 0, 10, mys, 565),
        Rows(kv_self::trn_mystery12_house, 11, 2, mys, 575),
        Rows(kv_self::trn_mystery12_endcrawl, 0, 3, mys, 577),
        Rows(kv_self::trn_mystery12_end, 0, 9, mys, 580),
        Rows(kv_self::trn_mystery12_book, 0, 5, mys, 589),
        Rows(kv_self::trn_mystery12_book, 6, 8, mys, 594),
        Rows(kv_self::trn_mystery12_book, 15, 2, mys, 602),
        Rows(kv_self::trn_mystery12_endings, 0, 3, mys, 604),
        // The last bowl of ramen: stages 2, 3, 5, 7 and 8 have no upper text.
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
        Rows(kv_self::trn_mystery15_endings, 0, 3, mys, 638),
        // The house of doors: index 37 of its texts is never written, nor
        // row 682.
        Rows(kv_self::trn_mystery18_name, 0, 1, mys, 641),
        Rows(kv_self::trn_mystery18_intro, 0, 3, mys, 642),
        Rows(kv_self::trn_mystery18, 0, 37, mys, 645),
        Rows(kv_self::trn_mystery18, 38, 65, mys, 683),
        Rows(kv_self::trn_mystery18_end, 0, 12, mys, 748),
        Rows(kv_self::trn_mystery18_endings, 0, 3, mys, 760),
        // The botanist's greenhouse.
        Rows(kv_self::trn_mystery19_name, 0, 1, mys, 763),
        Rows(kv_self::trn_mystery19_intro, 0, 2, mys, 764),
        Rows(kv_self::trn_mystery19_gossip, 0, 1, mys, 766),
        Rows(kv_self::trn_mystery19_sidequest, 0, 3, mys, 767),
        Rows(kv_self::trn_mystery19_location, 0, 1, mys, 770),
        Rows(kv_self::trn_mystery19_book, 0, 8, mys, 771),
        Rows(kv_self::trn_mystery19, 0, 12, mys, 779),
        Rows(kv_self::trn_mystery19_endings, 0, 4, mys, 791),
        // The bulletin board: ten stages of upper and lower texts.
        Rows(kv_self::trn_mystery20_name, 0, 1, mys, 795),
        Rows(kv_self::trn_mystery20_intro, 0, 4, mys, 796),
        Rows(kv_self::trn_mystery20_gossip, 0, 1, mys, 800),
        Rows(kv_self::trn_mystery20_sidequest, 0, 3, mys, 801),
        Rows(kv_self::trn_mystery20_sub, 0, 1, mys, 804),
        Rows(kv_self::trn_mystery20_location, 0, 1, mys, 805),
        Rows(kv_self::trn_mystery20_book, 0, 20, mys, 806),
        Rows(kv_self::trn_mystery20_end_normal, 0, 32, mys, 826),
        Rows(kv_self::trn_mystery20_endings, 0, 3, mys, 858),
    };
    RunTable(frame, {&kv_global::LOC_mys, &kv_global::LOC_ui}, steps);
    return result;
}
