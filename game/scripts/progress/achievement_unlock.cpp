// achievement_unlock(row, column): announces an achievement in the message
// log and marks its slot "yes" for the end of the run to record. The slot is
// not tested here: each caller unlocks only while the slot is still "".
#include "game/kiv.h"
#include "game/scripts/text/TranslText.h"

KIV_SCRIPT(achievement_unlock) {
    Line(1); kiv::Value row = Arg(0);
             kiv::Value column = Arg(1);
    Line(2); Script(log, kv_text::Transl(frame, kv_self::trnsl_add_library.id, 11));
    Line(3); const int32_t r = row.int32();
             const int32_t c = column.int32();
             G(achiev).set(r, c, Str("yes"));
    return result;
}
