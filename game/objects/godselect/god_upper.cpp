// god_upper: a layer that only sets the basic palette when it is made and
// each time it is drawn.
#include "game/kiv.h"

KIV_EVENT(god_upper, Create_0) {
    Line(1); Script(palette_basic);
}

KIV_EVENT(god_upper, Draw_0) {
    Line(1); Script(palette_basic);
}
