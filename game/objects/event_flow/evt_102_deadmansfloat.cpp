// evt_102_deadmansfloat: the pool card draws as every card does, with the
// water's surface rippling over the frame under its look.
#include "game/kiv.h"

KIV_EVENT(evt_102_deadmansfloat, Draw_0) {
    Script(palette_basic);
    Line(1); Call(draw_sprite, 93, 149, 16, 53);
    Line(2); Script(pc88_image_draw, 0);
    Line(3); Call(draw_sprite, 117, 0, 0, 0);
    Line(4); Script(draw_wavy, 0, 0, 115, 32, 3, 0.5, kiv::Value(2) * Self(sinus));
    Line(5); Call(draw_sprite, 115, Self(event_look), 0, 0);
    Line(6); Script(event_draw_basic);
}
