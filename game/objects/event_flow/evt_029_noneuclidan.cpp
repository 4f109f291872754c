// evt_029_noneuclidan: the lecture hall's wavy layer sways over the picture
// for the whole life of the card; it steps and draws in place of the parent.
#include "game/kiv.h"

KIV_EVENT(evt_029_noneuclidan, Step_0) {
    Line(1); Script(event_step);
    Line(2); Script(click_load);
    Line(3); Self(sinus) += 0.05;
}

KIV_EVENT(evt_029_noneuclidan, Draw_0) {
    Script(palette_basic);
    Line(1); Call(draw_sprite, 93, 149, 16, 53);
    Line(2); Script(pc88_image_draw, 0);
    Line(3); Script(draw_wavy, 16, 53, 93, 150, 2, 0.05, Self(sinus));
    Line(4); Call(draw_sprite, 115, Self(event_look), Self(xx), Self(yy) + Self(hh));
    Line(5); Script(event_draw_basic);
}
