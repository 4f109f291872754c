// draw_card_inv_ext(place, card): an investigation of `place` that ends in
// the given card rather than the place's deck. The calling card goes.
#include "game/kiv.h"

KIV_SCRIPT(draw_card_inv_ext) {
    Line(1); G(location) = Arg(0);
    Line(2); G(investigation).set(0, Arg(1));
    Line(3); Script(instance_create, 0, 0, kv_object::o_investigating_ext);
    Line(4); Call(instance_destroy);
    return result;
}
