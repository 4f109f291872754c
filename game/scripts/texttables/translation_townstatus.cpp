// translation_townstatus(): stands in for the table of the town status texts until it is
// built, so the driver can run it in its place: it fills nothing and says
// so on the console.
#include "game/kiv.h"

KIV_STANDIN(translation_townstatus) {
    Line(1); Call(show_debug_message, Str("translation_townstatus: the town status texts are not built yet"));
    return result;
}
