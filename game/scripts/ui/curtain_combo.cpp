// curtain_combo(): the standard screen-change transition: the sliding
// curtain over the animated grid. Every call adds a pair.
#include "game/kiv.h"

KIV_SCRIPT(curtain_combo) {
    Line(1); Script(instance_create, 0, 0, kv_object::o_curtain);
    Line(2); Script(instance_create, 0, 0, kv_object::o_curtain_big);
    return result;
}
