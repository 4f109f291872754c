// translation_events(): stands in for the table of the event card texts until it is
// built, so the driver can run it in its place: it fills nothing and says
// so on the console.
#include "game/kiv.h"

KIV_STANDIN(translation_events) {
    Line(1); Call(show_debug_message, Str("translation_events: the event card texts are not built yet"));
    return result;
}
