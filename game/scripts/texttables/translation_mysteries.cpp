// translation_mysteries(): stands in for the table of the mystery texts until
// it is built, so the driver can run it in its place. It fills only the
// texts of the mysteries' special events, from the mysteries grid (the
// painting mystery's work shed: rows 523 to 529), and says on the console
// that the rest is not built.
#include "game/scripts/texttables/TextTable.h"

KIV_STANDIN(translation_mysteries) {
    using namespace kv_texts;
    enum { mys };
    static const Step steps[] = {
        Rows(kv_self::trn_mystery11_evt, 0, 7, mys, 523),
    };
    Line(1); RunTable(frame, {&kv_global::LOC_mys}, steps);
    Line(2); Call(show_debug_message, Str("translation_mysteries: the mystery texts are not built yet"));
    return result;
}
