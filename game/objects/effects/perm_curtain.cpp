// perm_curtain: a full-screen curtain held on the frame its room gave it
// until a script raises its image speed; it then plays out and goes.
#include "game/kiv.h"

KIV_EVENT(perm_curtain, Create_0) {
    Line(1); Self(image_speed) = 0;
}

KIV_EVENT(perm_curtain, Draw_0) {
    Line(1); Call(draw_sprite_tiled_ext, Self(sprite_index), Self(image_index), Self(x), Self(y), 1, 1, 16777215, 1);
}

KIV_EVENT(perm_curtain, Other_7) {
    Line(1); Call(instance_destroy);
}
