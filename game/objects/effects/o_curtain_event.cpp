// o_curtain_event: the curtain of an outcome or result: its sprite from
// frame 5 on, at half speed, over the whole screen.
#include "game/kiv.h"

KIV_EVENT(o_curtain_event, Create_0) {
    Line(1); Self(depth) = -10;
    Line(2); Self(image_index) = 5;
    Line(3); Self(image_speed) = 0.5;
}

KIV_EVENT(o_curtain_event, Draw_0) {
    Line(1); Script(draw_sprite_tiled_area, Self(sprite_index), Self(image_index), 0, 0, 0, 0, 512, 288);
}

KIV_EVENT(o_curtain_event, Other_7) {
    Line(1); Call(instance_destroy);
}
