// o_curtain_white: its animation played backwards, frame 15 down to 0 at half
// a frame a step, over the screen from its x; gone in its 30th step.
#include "game/kiv.h"

KIV_EVENT(o_curtain_white, Create_0) {
    Line(1); Self(image_speed) = 0;
    Line(2); Self(image_index) = 15;
}

KIV_EVENT(o_curtain_white, Step_0) {
    Line(1); Self(image_index) -= 0.5;
    Line(2); if (Eq(Self(image_index), 0)) Call(instance_destroy);
}

KIV_EVENT(o_curtain_white, Draw_0) {
    Line(1); Script(draw_sprite_tiled_area, Self(sprite_index), Self(image_index), 0, 0, Self(x), 0, Self(x) + 512, 336);
}
