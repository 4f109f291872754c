// o_event: the parent of every event card. Each card's own Create sets it
// up and its own press handling runs its options; this object animates the
// card every step, settles the entry shake, draws the card (the picture
// with its reveal, the frame, the card's look and the texts) and, in the
// developer's debug mode, throws a card away on a right click or V.
#include "game/kiv.h"

KIV_EVENT(o_event, Alarm_0) {
    Line(1); Self(xx) = 0;
    Line(2); Self(yy) = 0;
}

// Set-up and the option buttons set alarm 1; running out does nothing.
KIV_EVENT(o_event, Alarm_1) {}

KIV_EVENT(o_event, Step_0) {
    Line(1); Script(event_step);
    Line(2); Script(click_load);
}

KIV_EVENT(o_event, Mouse_5) {
    Line(1); if (Eq(G(debug), 1)) Call(instance_destroy);
}

KIV_EVENT(o_event, KeyPress_86) {
    Line(1); if (Eq(G(debug), 1)) Call(instance_destroy);
}

KIV_EVENT(o_event, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); Call(draw_sprite, 93, 149, 16, 53);
    Line(2); Script(pc88_image_draw, 0);
    Line(3); Call(draw_sprite, 117, 0, 0, 0);
    Line(4); Call(draw_sprite, 115, Self(event_look), 0, 0);
    Line(5); Script(event_draw_basic);
}
