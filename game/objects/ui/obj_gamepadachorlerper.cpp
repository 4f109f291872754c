// obj_gamepadachorlerper: glides the cursor's steered position towards
// (targx, targy) for sixteen steps, 30 % of the remaining way each step,
// holding the stick off meanwhile; then hands the cursor back to the stick.
#include "game/kiv.h"

KIV_EVENT(obj_gamepadachorlerper, Create_0) {
    Line(1); Self(targx) = Self(x).get();
    Line(2); Self(targy) = Self(y).get();
    Line(3); Self(ticks) = 0;
}

KIV_EVENT(obj_gamepadachorlerper, Step_0) {
    Line(1); Of(kv_object::o_cursor, canmove) = 0;
    Line(2); Of(kv_object::o_cursor, offset_x) = Call(lerp, Of(kv_object::o_cursor, offset_x), Self(targx), 0.3);
    Line(3); Of(kv_object::o_cursor, offset_y) = Call(lerp, Of(kv_object::o_cursor, offset_y), Self(targy), 0.3);
    Line(4); Self(ticks) += 1;
    Line(5); if (Gt(Self(ticks), 15)) {
    Line(6);     Call(instance_destroy);
    Line(7);     Of(kv_object::o_cursor, canmove) = 1;
             }
}
