// mystery_mini(): runs sq010_ally for the calling instance. Nothing in the
// game calls it; it is reached by name, through its global method.
#include "game/kiv.h"

KIV_SCRIPT(mystery_mini) {
    Line(1); Script(sq010_ally);
    return result;
}
