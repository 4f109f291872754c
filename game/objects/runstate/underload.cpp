// underload: the backdrop, drawn behind every other instance of its room (no
// script creates it; rooms place it).
#include "game/kiv.h"

KIV_EVENT(underload, Draw_0) {
    Line(1); Call(draw_sprite_ext, kv_sprite::spr_bar, 0, 0, 0, 700, 400, 0, 16777215, 1);
}
