// translation_endings(): stands in for the table of the ending texts until it is
// built, so the driver can run it in its place: it fills nothing and says
// so on the console.
#include "game/kiv.h"

KIV_STANDIN(translation_endings) {
    Line(1); Call(show_debug_message, Str("translation_endings: the ending texts are not built yet"));
    return result;
}
