// o_coner: the gamepad cursor's invisible right-pointing direction cone. Its
// sprite's mask is the cone; it follows the cursor every step.
#include "game/kiv.h"

KIV_EVENT(o_coner, Create_0) {
    Line(1); Self(visible) = false;
    Line(2); Self(depth) = -100;
    Line(3); Self(image_alpha) = 0.3;
}

KIV_EVENT(o_coner, Step_0) {
    Line(1); Self(x) = Of(kv_object::o_cursor, x).get();
    Line(2); Self(y) = Of(kv_object::o_cursor, y).get();
}
