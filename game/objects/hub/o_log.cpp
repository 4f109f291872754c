// o_log: the full message log's window. Its sprite is drawn black behind the
// twenty lines the log display writes while it exists; a left click on it
// closes it.
#include "game/kiv.h"

KIV_EVENT(o_log, Draw_0) {
    Line(1); Call(draw_sprite_ext, Self(sprite_index), 0, 0, 0, 1, 1, 0, 0, 1);
}

KIV_EVENT(o_log, Mouse_4) {
    Line(1); Call(instance_destroy);
}
