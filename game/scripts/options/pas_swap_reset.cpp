// pas_swap_reset(): back to the default shader.
#include "game/kiv.h"

KIV_SCRIPT(pas_swap_reset) {
    Line(1); Call(shader_reset);
    return result;
}
