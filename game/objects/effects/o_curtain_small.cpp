// o_curtain_small: a small animation played once at one spot of the map.
#include "game/kiv.h"

KIV_EVENT(o_curtain_small, Create_0) {
    Line(1); Self(image_speed) = 0.5;
}

KIV_EVENT(o_curtain_small, Other_7) {
    Line(1); Call(instance_destroy);
}
