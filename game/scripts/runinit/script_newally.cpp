// script_newally(): stands in for the grant of the next ally of the run's queue
// until the allies are built. It leaves out the follower card and does not
// advance the queue: it only says on the debug console that an ally was due.
#include "game/kiv.h"

KIV_STANDIN(script_newally) {
    Line(1); Call(show_debug_message, Str("script_newally: the allies are not built yet; not given: the next ally"));
    return result;
}
