// translation_events(): the event cards' table, from the event grid: the
// stats' names, the outcome headings by stat (passed, failed), the closing
// labels, the talk prompt and the storage caption, then one text array per
// numbered card and per special event, rows running on from row 1 (card
// 35's title shares row 265 with the last element of card 34; card 44's
// label is row 983). It stands in for the table as a whole: it fills the
// cards' arrays range by range, in the order the cards were written rather
// than the table's own, and it says so on the console.
#include "game/scripts/texttables/TextTable.h"

KIV_STANDIN(translation_events) {
    using namespace kv_texts;
    enum { evt };
    static const Step steps[] = {
        Rows(kv_self::evt_strength, 0, 2, evt, 1153), Rows(kv_self::evt_dexterity, 0, 2, evt, 1155),
        Rows(kv_self::evt_perception, 0, 2, evt, 1157), Rows(kv_self::evt_knowledge, 0, 2, evt, 1159),
        Rows(kv_self::evt_charisma, 0, 2, evt, 1161), Rows(kv_self::evt_luck, 0, 2, evt, 1163),
        Rows(kv_self::evt_resolve, 0, 7, evt, 1165), Rows(kv_self::evt_climb, 0, 1, evt, 1172),
        Rows(kv_self::evt_anykey, 0, 1, evt, 1173), Rows(kv_self::evt_storage, 0, 1, evt, 1174),
        Rows(kv_self::evt001, 0, 13, evt, 1),
        Rows(kv_self::evt002, 0, 13, evt, 14),
        Rows(kv_self::evt003, 0, 13, evt, 27),
        Rows(kv_self::evt004, 0, 2, evt, 40),
        Rows(kv_self::evt005, 0, 2, evt, 42),
        Rows(kv_self::evt006, 0, 10, evt, 44),
        Rows(kv_self::evt007, 0, 6, evt, 54),
        Rows(kv_self::evt008, 0, 8, evt, 60),
        Rows(kv_self::evt009, 0, 8, evt, 68),
        Rows(kv_self::evt010, 0, 11, evt, 76),
        Rows(kv_self::evt011, 0, 9, evt, 87),
        Rows(kv_self::evt012, 0, 8, evt, 96),
        Rows(kv_self::evt013, 0, 8, evt, 104),
        Rows(kv_self::evt014, 0, 11, evt, 112),
        Rows(kv_self::evt015, 0, 8, evt, 123),
        Rows(kv_self::evt016, 0, 9, evt, 131),
        Rows(kv_self::evt017, 0, 2, evt, 140),
        Rows(kv_self::evt018, 0, 7, evt, 142),
        Rows(kv_self::evt019, 0, 2, evt, 149),
        Rows(kv_self::evt020, 0, 8, evt, 151),
        Rows(kv_self::evt021, 0, 3, evt, 159),
        Rows(kv_self::evt022, 0, 8, evt, 162),
        Rows(kv_self::evt023, 0, 12, evt, 170),
        Rows(kv_self::evt024, 0, 9, evt, 182),
        Rows(kv_self::evt025, 0, 7, evt, 191),
        Rows(kv_self::evt026, 0, 2, evt, 198),
        Rows(kv_self::evt027, 0, 10, evt, 200),
        Rows(kv_self::evt028, 0, 10, evt, 210),
        Rows(kv_self::evt029_n, 0, 7, evt, 220),
        Rows(kv_self::evt030, 0, 7, evt, 227),
        Rows(kv_self::evt031, 0, 8, evt, 234),
        Rows(kv_self::evt032, 0, 9, evt, 242),
        Rows(kv_self::evt033, 0, 7, evt, 251),
        Rows(kv_self::evt034, 0, 8, evt, 258),
        Rows(kv_self::evt035, 0, 8, evt, 265),
        Rows(kv_self::evt036, 0, 2, evt, 273),
        Rows(kv_self::evt037, 0, 10, evt, 275),
        Rows(kv_self::evt038, 0, 9, evt, 285),
        Rows(kv_self::evt039, 0, 2, evt, 294),
        Rows(kv_self::evt040, 0, 2, evt, 296),
        Rows(kv_self::evt041, 0, 8, evt, 298),
        Rows(kv_self::evt042, 0, 2, evt, 306),
        Rows(kv_self::evt043, 0, 7, evt, 308),
        Rows(kv_self::evt044, 0, 4, evt, 315), Rows(kv_self::evt044, 4, 1, evt, 983),
        Rows(kv_self::evt045, 0, 10, evt, 319),
        // Cards 046-064.
        Rows(kv_self::evt046, 0, 9, evt, 329),
        Rows(kv_self::evt047, 0, 10, evt, 338),
        Rows(kv_self::evt048, 0, 10, evt, 348),
        Rows(kv_self::evt049, 0, 10, evt, 358),
        Rows(kv_self::evt050, 0, 10, evt, 368),
        Rows(kv_self::evt051, 0, 2, evt, 378),
        Rows(kv_self::evt052, 0, 8, evt, 380),
        Rows(kv_self::evt053, 0, 6, evt, 388),
        Rows(kv_self::evt054, 0, 7, evt, 394),
        Rows(kv_self::evt055, 0, 7, evt, 401),
        Rows(kv_self::evt056, 0, 2, evt, 408),
        Rows(kv_self::evt057, 0, 4, evt, 410),
        Rows(kv_self::evt058, 0, 2, evt, 414),
        Rows(kv_self::evt059, 0, 2, evt, 416),
        Rows(kv_self::evt060, 0, 4, evt, 418),
        Rows(kv_self::evt061, 0, 6, evt, 422),
        Rows(kv_self::evt062, 0, 8, evt, 428),
        Rows(kv_self::evt063, 0, 13, evt, 436),
        Rows(kv_self::evt064, 0, 2, evt, 449),

        // Cards 065-080.
        Rows(kv_self::evt065, 0, 7, evt, 451),
        Rows(kv_self::evt066, 0, 11, evt, 458),
        Rows(kv_self::evt067, 0, 7, evt, 469),
        Rows(kv_self::evt068, 0, 8, evt, 476),
        Rows(kv_self::evt069, 0, 7, evt, 484),
        Rows(kv_self::evt070, 0, 8, evt, 491),
        Rows(kv_self::evt071, 0, 10, evt, 499),
        Rows(kv_self::evt072, 0, 6, evt, 509),
        Rows(kv_self::evt073, 0, 6, evt, 515),
        Rows(kv_self::evt074, 0, 6, evt, 521),
        Rows(kv_self::evt075, 0, 2, evt, 527),
        Rows(kv_self::evt076, 0, 2, evt, 529),
        Rows(kv_self::evt077, 0, 2, evt, 531),
        Rows(kv_self::evt078, 0, 8, evt, 533),
        Rows(kv_self::evt079, 0, 11, evt, 541),
        Rows(kv_self::evt080, 0, 2, evt, 552),


        // Cards 081-095.
        Rows(kv_self::evt081, 0, 8, evt, 554),
        Rows(kv_self::evt082, 0, 2, evt, 562),
        Rows(kv_self::evt083, 0, 8, evt, 564),
        Rows(kv_self::evt084, 0, 8, evt, 572),
        Rows(kv_self::evt085, 0, 6, evt, 580),
        Rows(kv_self::evt086, 0, 1, evt, 586),
        Rows(kv_self::evt087, 0, 7, evt, 587),
        Rows(kv_self::evt088, 0, 2, evt, 594),
        Rows(kv_self::evt089, 0, 2, evt, 596),
        Rows(kv_self::evt090, 0, 10, evt, 598),
        Rows(kv_self::evt091, 0, 10, evt, 608),
        Rows(kv_self::evt092, 0, 8, evt, 618),
        Rows(kv_self::evt093, 0, 2, evt, 626),
        Rows(kv_self::evt094, 0, 9, evt, 628),
        Rows(kv_self::evt095, 0, 10, evt, 637),


        // Cards 096-109.
        Rows(kv_self::evt096, 0, 8, evt, 647),
        Rows(kv_self::evt097, 0, 5, evt, 655),
        Rows(kv_self::evt098, 0, 2, evt, 660),
        Rows(kv_self::evt099, 0, 8, evt, 662),
        Rows(kv_self::evt100, 0, 12, evt, 670),
        Rows(kv_self::evt101, 0, 13, evt, 682),
        Rows(kv_self::evt102, 0, 4, evt, 695),
        Rows(kv_self::evt103, 0, 8, evt, 699),
        Rows(kv_self::evt104, 0, 7, evt, 707),
        Rows(kv_self::evt105, 0, 7, evt, 714),
        Rows(kv_self::evt106, 0, 2, evt, 721),
        Rows(kv_self::evt107, 0, 7, evt, 723),
        Rows(kv_self::evt108, 0, 6, evt, 730),
        Rows(kv_self::evt109, 0, 7, evt, 736),
        Rows(kv_self::evt127, 0, 2, evt, 975),
        Rows(kv_self::evt128, 0, 2, evt, 977),


        // Cards 110-121.
        Rows(kv_self::evt110, 0, 7, evt, 743),
        Rows(kv_self::evt111, 0, 2, evt, 750),
        Rows(kv_self::evt112, 0, 5, evt, 752),
        Rows(kv_self::evt113, 0, 2, evt, 757),
        Rows(kv_self::evt114, 0, 2, evt, 759),
        Rows(kv_self::evt115, 0, 10, evt, 761),
        Rows(kv_self::evt116, 0, 5, evt, 771),
        Rows(kv_self::evt117, 0, 5, evt, 776),
        Rows(kv_self::evt118, 0, 2, evt, 781),
        Rows(kv_self::evt119, 0, 9, evt, 783),
        Rows(kv_self::evt120, 0, 10, evt, 792),
        Rows(kv_self::evt121, 0, 5, evt, 802),


        // Cards 122-140.
        Rows(kv_self::evt122, 0, 5, evt, 807),
        Rows(kv_self::evt123, 0, 7, evt, 812),
        Rows(kv_self::evt124, 0, 5, evt, 819),
        // The lighthouse's memory card, whose title the option drawers compare
        // against on every card; its last row is also card 126's title.
        Rows(kv_self::evt125, 0, 5, evt, 824),
        Rows(kv_self::evt126, 0, 2, evt, 828),
        Rows(kv_self::evt129, 0, 2, evt, 979),
        Rows(kv_self::evt130, 0, 2, evt, 981),
        Rows(kv_self::evt131, 0, 8, evt, 830),
        Rows(kv_self::evt132, 0, 8, evt, 838),
        Rows(kv_self::evt133, 0, 7, evt, 846),
        Rows(kv_self::evt134, 0, 8, evt, 853),
        Rows(kv_self::evt135, 0, 10, evt, 861),
        Rows(kv_self::evt136, 0, 7, evt, 871),
        Rows(kv_self::evt137, 0, 2, evt, 878),
        Rows(kv_self::evt138, 0, 8, evt, 880),
        Rows(kv_self::evt139, 0, 8, evt, 888),
        Rows(kv_self::evt140, 0, 8, evt, 896),


        // Cards 141-164.
        Rows(kv_self::evt141, 0, 10, evt, 904),
        Rows(kv_self::evt142, 0, 8, evt, 914),
        Rows(kv_self::evt143, 0, 8, evt, 922),
        Rows(kv_self::evt144, 0, 7, evt, 930),
        Rows(kv_self::evt145, 0, 7, evt, 937),
        Rows(kv_self::evt146, 0, 4, evt, 944),
        Rows(kv_self::evt147, 0, 2, evt, 948),
        Rows(kv_self::evt148, 0, 2, evt, 950),
        Rows(kv_self::evt149, 0, 2, evt, 952),
        Rows(kv_self::evt152, 0, 7, evt, 968),
        Rows(kv_self::evt153, 0, 7, evt, 1006),
        Rows(kv_self::evt154, 0, 7, evt, 1013),
        Rows(kv_self::evt155, 0, 3, evt, 1020),
        Rows(kv_self::evt156, 0, 7, evt, 1023),
        Rows(kv_self::evt157, 0, 6, evt, 1030),
        Rows(kv_self::evt158, 0, 11, evt, 1036),
        Rows(kv_self::evt160, 0, 7, evt, 984),
        Rows(kv_self::evt163, 0, 9, evt, 1055),
        Rows(kv_self::evt164, 0, 7, evt, 1064),


        // Cards 150-181 with their own objects.
        Rows(kv_self::evt150, 0, 7, evt, 954),
        Rows(kv_self::evt151, 0, 7, evt, 961),
        Rows(kv_self::evt159, 0, 8, evt, 1047),
        Rows(kv_self::evt161, 0, 10, evt, 991),
        Rows(kv_self::evt162, 0, 4, evt, 1001),
        Rows(kv_self::evt166, 0, 9, evt, 1078),
        Rows(kv_self::evt169, 0, 6, evt, 1099),
        Rows(kv_self::evt171, 0, 8, evt, 1107),
        Rows(kv_self::evt177, 0, 2, evt, 1143),


        // Cards 165-183.
        Rows(kv_self::evt165, 0, 7, evt, 1071),
        Rows(kv_self::evt167, 0, 6, evt, 1087),
        Rows(kv_self::evt168, 0, 6, evt, 1093),
        Rows(kv_self::evt170, 0, 2, evt, 1105),
        Rows(kv_self::evt172, 0, 7, evt, 1115),
        Rows(kv_self::evt173, 0, 3, evt, 1122),
        Rows(kv_self::evt174, 0, 2, evt, 1125),
        Rows(kv_self::evt175, 0, 10, evt, 1127),
        Rows(kv_self::evt176, 0, 6, evt, 1137),


    };
    Line(1); Self(ui_strength) = Script(scrScript, 1145, G(LOC_evt));
             Self(ui_dexterity) = Script(scrScript, 1146, G(LOC_evt));
             Self(ui_perception) = Script(scrScript, 1147, G(LOC_evt));
             Self(ui_knowledge) = Script(scrScript, 1148, G(LOC_evt));
             Self(ui_charisma) = Script(scrScript, 1149, G(LOC_evt));
             Self(ui_luck) = Script(scrScript, 1150, G(LOC_evt));
             Self(ui_stamina) = Script(scrScript, 1151, G(LOC_evt));
             Self(ui_reason) = Script(scrScript, 1152, G(LOC_evt));
    Line(2); RunTable(frame, {&kv_global::LOC_evt}, steps);
    Line(3); Call(show_debug_message, Str("translation_events: the event cards' texts are filled card by card; the table's own order is not built yet"));
    return result;
}
