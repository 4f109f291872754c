// object191: switches off the runtime's own drawing of the application
// surface when it is made; nothing switches it back on, so no played room
// places it.
#include "game/kiv.h"

KIV_EVENT(object191, Create_0) {
    Line(1); Call(application_surface_draw_enable, false);
    Line(2); Self(x) -= 32;
    Line(3); Self(y) -= 32;
}

KIV_EVENT(object191, Destroy_0) {}

KIV_EVENT(object191, Draw_77) {}
