// o_curtain_menu: a full-screen curtain played once where a room places it.
#include "game/kiv.h"

KIV_EVENT(o_curtain_menu, Create_0) {
    Line(1); Self(image_speed) = 0.5;
}

KIV_EVENT(o_curtain_menu, Draw_0) {
    Line(1); Call(draw_sprite_tiled, Self(sprite_index), Self(image_index), 0, 0);
}

KIV_EVENT(o_curtain_menu, Other_7) {
    Line(1); Call(instance_destroy);
}
