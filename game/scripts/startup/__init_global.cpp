// __init_global(): layers draw at forced depth 0; the draw colour is black.
#include "game/kiv.h"

KIV_SCRIPT(__init_global) {
    Line(1); Call(layer_force_draw_depth, true, 0);
    Line(2); Call(draw_set_colour, 0);
    return result;
}
