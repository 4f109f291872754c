// o_curtain_square: sprite 282 animated over the whole screen, faster on the
// demo edition's mystery map, with the big curtain's flash picture.
#include "game/kiv.h"

KIV_EVENT(o_curtain_square, Create_0) {
    Line(1); Self(depth) = -10;
    Line(2); Self(image_speed) = 1;
    Line(3); if (Call(instance_exists, kv_object::o_vek_map).truth()) Self(image_speed) += 0.5;
    Line(4); Self(chance) = Call(choose, 0, 0, 0, 1);
    Line(5); Self(image) = Call(choose, 0, 1, 2, 3, 4, 5, 6, 7);
    Line(6); Self(alarm).set(0, 10);
    Line(7); Self(xx) = Call(random, 512);
    Line(8); Self(yy) = Call(random, 288);
}

KIV_EVENT(o_curtain_square, Alarm_0) {
    Line(1); Self(chance) = 0;
}

KIV_EVENT(o_curtain_square, Draw_0) {
    Line(1); Script(draw_sprite_tiled_area, 282, Self(image_index), 0, 0, 0, 0, 512, 288);
    Line(2); if (Eq(Self(chance), 1)) Call(draw_sprite, 99, Self(image), Self(xx), Self(yy));
}

KIV_EVENT(o_curtain_square, Other_7) {
    Line(1); Call(instance_destroy);
}
