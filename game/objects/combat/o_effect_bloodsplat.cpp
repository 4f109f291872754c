// o_effect_bloodsplat: one of two blood splats (pictures 0 or 2, then the
// next), with one small jolt at step 4, gone at step 15. Its draws: the
// choice of picture, then x's two and y's two of the jolt.
#include "game/kiv.h"

KIV_EVENT(o_effect_bloodsplat, Create_0) {
    Line(1); Self(image_speed) = 0;
    Line(2); Self(image_index) = Call(choose, 0, 2);
    Line(3); Self(alarm).set(0, 10);
    Line(4); Self(alarm).set(2, 4);
}

KIV_EVENT(o_effect_bloodsplat, Alarm_2) {
    Line(1); kiv::Value right = Call(random, 2);
             Self(x) += right - Call(random, 2);
    Line(2); kiv::Value down = Call(random, 2);
             Self(y) += down - Call(random, 2);
}

KIV_EVENT(o_effect_bloodsplat, Alarm_0) {
    Line(1); Self(image_index) += 1;
    Line(2); Self(alarm).set(1, 5);
}

KIV_EVENT(o_effect_bloodsplat, Alarm_1) {
    Line(1); Call(instance_destroy);
}
