// o_curtain_big: a full-screen grid of 4 x 6 tiles of its own animated
// sprite at half speed; one time in four a flash picture shows over it for
// its first 10 steps. It goes at the end of its animation.
#include "game/kiv.h"

KIV_EVENT(o_curtain_big, Create_0) {
    Line(1); Self(depth) = -10;
    Line(2); Self(image_speed) = 0.5;
    Line(3); Self(chance) = Call(choose, 0, 0, 0, 1);
    Line(4); Self(image) = Call(choose, 0, 1, 2, 3, 4, 5, 6, 7);
    Line(5); Self(alarm).set(0, 10);
    Line(6); Self(xx) = Call(random, 512);
    Line(7); Self(yy) = Call(random, 288);
}

KIV_EVENT(o_curtain_big, Alarm_0) {
    Line(1); Self(chance) = 0;
}

KIV_EVENT(o_curtain_big, Draw_0) {
    Line(1); for (int r = 0; r <= 5; ++r) {
    Line(2);     for (int c = 0; c <= 3; ++c) {
    Line(3);         Call(draw_sprite, Self(sprite_index), Self(image_index), Self(x) + c * Self(sprite_width),
                          Self(y) + r * Self(sprite_height));
                 }
             }
    Line(4); if (Eq(Self(chance), 1)) Call(draw_sprite, 99, Self(image), Self(xx), Self(yy));
}

KIV_EVENT(o_curtain_big, Other_7) {
    Line(1); Call(instance_destroy);
}
