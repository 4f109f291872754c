// translation_popups(): the popups' short texts and the message log's lines
// for a new card, from the interface grid; the rows run in order while the
// arrays interleave.
#include "game/scripts/texttables/TextTable.h"

KIV_SCRIPT(translation_popups) {
    using namespace kv_texts;
    enum { ui };
    static const Step steps[] = {
        Rows(kv_self::popup_intro, 0, 1, ui, 166),
        Rows(kv_self::popup_intro, 1, 1, ui, 167),
        Rows(kv_self::popup_newinjury, 0, 1, ui, 168),
        Rows(kv_self::popup_newspell, 0, 1, ui, 169),
        Rows(kv_self::popup_intro, 2, 1, ui, 170),
        Rows(kv_self::popup_newcard, 0, 1, ui, 171),
        Rows(kv_self::popup_newcard, 1, 1, ui, 172),
        Rows(kv_self::popup_newcard, 2, 1, ui, 173),
    };
    RunTable(frame, {&kv_global::LOC_ui}, steps);
    return result;
}
