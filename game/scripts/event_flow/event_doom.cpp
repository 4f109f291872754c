// event_doom(n): an event card adds doom.
#include "game/kiv.h"

KIV_SCRIPT(event_doom) {
    Line(1); Script(doom_add, Arg(0));
    return result;
}
