// The progress tokens: what a finished run stores in the save file for
// each thing it discovered, and what every start of the title menu compares
// the stored progress with. A mark reads "" (never), "yes" (this run, not
// recorded yet) or its slot's token (recorded); only the token counts.
//
// These values were drawn once by a seeded generator and are frozen: they
// are written into players' save files, so changing one forgets that entry
// in every saved progress. Tokens are texts, held, stored and compared as
// texts: a leading zero belongs to the token. Some slots share a token on
// purpose (see each table); every other token of a table is its own.
#pragma once

namespace kv_token {

// The pantheon entries, rows 1 to 5 of `check_pantheon`: kPantheon[n - 1]
// is row n's token, six decimal digits.
constexpr const char* kPantheon[5] = {
    "204507", "452689", "442104", "305773", "589812",
};

// The event codex, events 1 to 180: kEvent[n - 1] is event n's token, five
// lower-case letters for events 1 to 150 and four for events 151 to 180.
// Events 30 and 62, 38 and 94, 42 and 102, 56 and 76, 98 and 109, 105 and
// 111 share a token, and so does each of events 161 to 170 with the event
// ten above it.
constexpr const char* kEvent[180] = {
    "zdnlj", "xfbgg", "wngab", "hozfb", "xjxso", "ozlzs", "twalj", "wwjhc", "hlchg", "zrubl",
    "khiss", "vaqyg", "duenx", "ewkhr", "jculq", "csykw", "luxxu", "ditew", "jrsdn", "wxihz",
    "zgczt", "efnrt", "ybvds", "mxhpc", "ognvp", "bcpmu", "hbrjn", "rgbxz", "ytlmt", "yvkxa",
    "leerl", "bxwlm", "xbczn", "wzbjs", "phjsf", "sqcpb", "javmb", "ydfey", "grwag", "fqvdd",
    "lfmph", "nvxks", "xnzeu", "zifnm", "lghgo", "nwbrx", "ehudq", "oadjf", "dxwsn", "vamml",
    "poluy", "bwrql", "gbnpr", "tjyih", "yvbok", "vyuak", "yqqod", "zgatc", "wfnpz", "jhbpy",
    "tuvai", "yvkxa", "hvnvh", "htmxw", "jkrjq", "dthws", "imfia", "hharf", "fffgl", "gwhio",
    "nhaxc", "xowrm", "kvqak", "wfgvc", "amkhl", "vyuak", "iseql", "jhbtc", "iafyx", "ietge",
    "fndre", "sbsqn", "sytpc", "aorlo", "ncykh", "vejsj", "eeanq", "pbibw", "jlvfe", "lblab",
    "iqqde", "xvqcx", "vmhyy", "ydfey", "thrlf", "yckzp", "fstwm", "xjmvp", "curyu", "doxfq",
    "ysitl", "nvxks", "oppqk", "brmky", "emexg", "vqthf", "esatz", "eaucv", "xjmvp", "fmoge",
    "emexg", "svqgk", "pqjlk", "hckjp", "anxro", "uvsde", "wedhz", "vdywb", "llglu", "cbkkc",
    "hkpkc", "wqqqe", "acnyz", "pcnec", "npzsb", "bognl", "vcalg", "rwytq", "wzaux", "ndled",
    "yylkj", "slwbb", "bmggn", "gulaz", "pppxh", "isinf", "krhbz", "xzixp", "rrnir", "xizum",
    "lsdfa", "vovvf", "zwnht", "kmmqr", "exszi", "lpdkz", "ffwff", "nltkt", "atzpo", "iwbsq",
    "kent", "eyoc", "rhpz", "unuc", "kxou", "xsdm", "hona", "bxtu", "afbf", "dyrl",
    "inxs", "czke", "xwpj", "otdh", "wqqi", "nfta", "wvdd", "iijy", "dgpo", "hvbg",
    "inxs", "czke", "xwpj", "otdh", "wqqi", "nfta", "wvdd", "iijy", "dgpo", "hvbg",
};

// The bestiary, enemies 1 to 100: kEnemy[n - 1] is enemy n's token, five
// lower-case letters, all different.
constexpr const char* kEnemy[100] = {
    "cavab", "cusog", "felej", "vamug", "lahec", "negih", "bubew", "masut", "pimaj", "difil",
    "valor", "somol", "fidaj", "fokab", "zaraf", "sevoz", "welit", "sated", "fobeh", "rovoz",
    "pewot", "gigod", "varic", "nakil", "witoz", "nazuh", "betif", "mimin", "muwob", "fawor",
    "korug", "zebeg", "sobel", "tofav", "bifok", "kizif", "tuwan", "ligot", "gikep", "satuz",
    "hujal", "fales", "duhuk", "lipuh", "rugud", "dohaj", "nusor", "jowav", "josiz", "hesof",
    "kapin", "kugav", "samag", "gofim", "rubum", "risew", "nojan", "wevom", "saner", "memah",
    "zapod", "wisoc", "zikop", "wibuf", "jolis", "letit", "cohum", "hatib", "mujal", "jikul",
    "kasuv", "fireb", "cugic", "mebim", "silug", "loroh", "gusog", "tibas", "vovuc", "mejic",
    "tezij", "locok", "famil", "molip", "novev", "towet", "dafej", "kudil", "fofid", "wutun",
    "juvow", "cemep", "kanol", "wehoc", "jigur", "jehup", "fifew", "rowuz", "gabof", "gacag",
};

// The achievement grid: kAchiev[row][column] is the token of that slot of
// `achiev`, four decimal digits; "" where the grid has no achievement.
// Rows 1 to 10 with columns 0 to 8, row 11 with columns 1 to 8 and row 12
// column 1 are the 99 slots. (6, 4) and (9, 4), (10, 6) and (12, 1), (11, 4)
// and (11, 8) share a token. Of the 88 slots the title menu counts (rows 1
// to 8, and rows 9 and 10 from column 1), nine tokens begin with "0" and four
// of them with "00".
constexpr const char* kAchiev[13][9] = {
    {"", "", "", "", "", "", "", "", ""},
    {"3573", "5766", "5587", "2591", "5107", "9313", "5075", "9113", "4609"},
    {"2399", "2645", "6631", "1570", "4006", "4840", "1318", "6781", "6793"},
    {"9136", "5381", "2839", "8717", "8837", "0092", "5277", "6544", "1391"},
    {"0398", "7742", "7629", "5562", "4971", "9273", "5070", "0048", "1230"},
    {"9878", "5548", "6347", "1634", "4516", "0060", "6590", "3800", "6640"},
    {"0407", "4463", "3529", "8598", "7595", "7169", "0579", "7800", "0029"},
    {"7225", "6552", "8820", "2420", "3774", "9717", "5439", "6314", "5931"},
    {"3989", "1523", "8145", "6283", "5054", "9822", "9676", "2587", "6238"},
    {"2887", "0219", "1245", "9184", "7595", "9718", "8757", "8322", "0714"},
    {"6533", "5980", "4921", "3952", "7672", "1126", "2689", "7319", "4835"},
    {"", "3766", "7637", "5969", "2964", "0446", "6429", "6150", "2964"},
    {"", "2689", "", "", "", "", "", "", ""},
};

// The run endings, entries 1 to 21 of `ending`: kEnding[n] is ending n's
// token, four decimal digits (kEnding[0] is no ending). Ending 10 shares its
// token with achievement (5, 4), ending 6 with ending 3 and ending 14 with
// ending 13; together with the grid's 99 slots these are 114 distinct tokens.
constexpr const char* kEnding[22] = {
    "",
    "2166", "8382", "7195", "3966", "5532", "7195", "7583",
    "6770", "9908", "4516", "2541", "1041", "1871", "1871",
    "4019", "1962", "0546", "0453", "5448", "1969", "7194",
};

// The mystery endings: one flag per ending, named after its mystery with a
// letter for the ending (`janitor_a` is mystery 1's first ending), six
// decimal digits each, in the recording order of the 67 flags and then
// `orvik_c`, which only the save file and the menu start read. `teacher_a`
// shares `orvik_a`'s token, and `teacher_b` and `orvik_c` share `orvik_b`'s.
struct MysteryToken {
    const char* flag;
    const char* token;
};
constexpr MysteryToken kMystery[68] = {
    {"janitor_a", "364417"}, {"janitor_b", "834815"}, {"janitor_c", "655392"}, {"janitor_d", "027120"},
    {"janitor_e", "329336"}, {"forest_a", "065947"}, {"forest_b", "836580"}, {"forest_c", "408069"},
    {"abnormal_a", "067647"}, {"abnormal_b", "819930"}, {"abnormal_c", "170697"}, {"coma_a", "111495"},
    {"coma_b", "128573"}, {"coma_c", "407696"}, {"household_a", "886119"}, {"household_b", "800923"},
    {"household_c", "922704"}, {"sailor_a", "523703"}, {"sailor_b", "598347"}, {"sailor_c", "414888"},
    {"school_a", "457185"}, {"school_b", "525910"}, {"school_c", "197330"}, {"school_d", "819152"},
    {"hospital_a", "304823"}, {"hospital_b", "719191"}, {"hospital_c", "169234"}, {"crimson_a", "926191"},
    {"crimson_b", "076665"}, {"crimson_c", "586607"}, {"festival_a", "083706"}, {"festival_b", "509184"},
    {"festival_c", "516529"}, {"painting_a", "930611"}, {"painting_b", "487475"}, {"painting_c", "502407"},
    {"eels_a", "080822"}, {"eels_b", "163240"}, {"eels_c", "366509"}, {"seaside_a", "708654"},
    {"seaside_b", "439009"}, {"seaside_c", "450025"}, {"nails_a", "052210"}, {"nails_b", "162489"},
    {"nails_c", "303008"}, {"ramen_a", "071350"}, {"ramen_b", "734461"}, {"vek_a", "167455"},
    {"vek_b", "261495"}, {"vek_c", "057347"}, {"vek02_a", "434577"}, {"vek02_b", "456428"},
    {"vek02_c", "229366"}, {"vek03_a", "712454"}, {"vek03_b", "300904"}, {"vek03_c", "701649"},
    {"botany_a", "347634"}, {"botany_b", "372471"}, {"botany_c", "858196"}, {"botany_d", "504001"},
    {"bulletin_a", "690554"}, {"bulletin_b", "551777"}, {"bulletin_c", "756100"}, {"orvik_a", "543871"},
    {"orvik_b", "904139"}, {"teacher_a", "543871"}, {"teacher_b", "904139"}, {"orvik_c", "904139"},
};
// Where the mysteries' flags start in kMystery: mystery m (1 to 22) owns
// kMystery[kMysteryFirst[m - 1]] up to kMysteryFirst[m] - 1 (`orvik_c` comes
// after the 67, so mystery 21's third ending is kMystery[67]).
constexpr int kMysteryFirst[23] = {0, 5, 8, 11, 14, 17, 20, 24, 27, 30, 33, 36, 39, 42, 45, 47, 50, 53, 56, 60, 63, 65, 67};
}  // namespace kv_token
