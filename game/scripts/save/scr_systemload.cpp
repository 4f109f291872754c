// scr_systemload(): stands in for the save reader until it is built. It reads
// no save file and sets what the reader sets when the file has none of its
// keys: English, the plain wrap mode, wavy drawing and the cursor trail on,
// no controller.
#include "game/kiv.h"

KIV_STANDIN(scr_systemload) {
    Line(1); Call(show_debug_message, Str("scr_systemload: the save reader is not built yet; the defaults of an empty save are used"));
    Line(2); G(language) = 0;
    Line(3); G(short_ini) = 0;
    Line(4); G(wavy_ini) = 1;
    Line(5); G(screen_trail) = 1;
    Line(6); G(controller_init) = 0;
    return result;
}
