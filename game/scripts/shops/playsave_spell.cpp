// playsave_spell(): the calling card goes and the player gains a point of
// reason.
#include "game/kiv.h"

KIV_SCRIPT(playsave_spell) {
    Line(1); Call(instance_destroy);
    Line(2); G(sanity) += 1;
    return result;
}
