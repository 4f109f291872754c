// draw_card_inv(place): the investigation of `place` starts in place of a
// direct draw: the transition walks in and deals the place's card when it
// ends. The calling card goes.
#include "game/kiv.h"

KIV_SCRIPT(draw_card_inv) {
    Line(1); G(location) = Arg(0);
    Line(2); Script(instance_create, 0, 0, kv_object::o_investigating);
    Line(3); Call(instance_destroy);
    return result;
}
