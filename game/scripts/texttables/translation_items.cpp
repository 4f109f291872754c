// translation_items(): stands in for the item table until it is built. It
// fills only the two texts a run's set-up copies, the names of cassettes A
// and B; every other item text is left out, and it says so on the console.
#include "game/scripts/texttables/TextTable.h"

KIV_STANDIN(translation_items) {
    using namespace kv_texts;
    enum { small };
    static const Step steps[] = {
        Rows(kv_self::trnsl_cassettea, 0, 1, small, 171),
        Rows(kv_self::trnsl_cassetteb, 0, 1, small, 174),
    };
    RunTable(frame, {&kv_global::LOC_small}, steps);
    Call(show_debug_message, Str("translation_items: only the cassette names are filled; the item texts are not built yet"));
    return result;
}
