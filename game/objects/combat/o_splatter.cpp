// o_splatter: a splash of blood played at half a picture a step, gone after
// ten steps.
#include "game/kiv.h"

KIV_EVENT(o_splatter, Create_0) {
    Line(1); Self(image_speed) = 0.5;
    Line(2); Self(alarm).set(0, 10);
    Line(3); Self(image_alpha) = 1;
}

KIV_EVENT(o_splatter, Alarm_0) {
    Line(1); Call(instance_destroy);
}
