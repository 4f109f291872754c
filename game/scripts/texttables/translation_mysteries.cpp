// translation_mysteries(): stands in for the table of the mystery texts until
// it is built, so the driver can run it in its place. It fills only the
// texts of the mysteries' event cards built so far: the painting mystery's
// work shed (the mysteries grid, rows 523 to 529), the nails mystery's killer
// place and its three encounters, and the locked apartment's killing time
// card; the rest it leaves out, and it says so on the console.
#include "game/scripts/texttables/TextTable.h"

KIV_STANDIN(translation_mysteries) {
    using namespace kv_texts;
    enum { mys, ni, yon };
    static const Step steps[] = {
        Rows(kv_self::trn_mystery11_evt, 0, 7, mys, 523),
        Rows(kv_self::trn_mystery14_event, 0, 1, ni, 39),
        Rows(kv_self::trn_mystery14_event, 1, 15, ni, 56),
        Rows(kv_self::trn_mystery21_evt, 12, 6, yon, 77),
    };
    Line(1); RunTable(frame, {&kv_global::LOC_mys, &kv_global::LOC_ni, &kv_global::LOC_yon}, steps);
    Line(2); Call(show_debug_message, Str("translation_mysteries: only the mysteries' event card texts are filled; the rest is not built yet"));
    return result;
}
