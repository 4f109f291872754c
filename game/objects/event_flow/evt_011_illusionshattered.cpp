// evt_011_illusionshattered: the shattered illusion's look sways over the
// whole picture for the life of the card; it steps and draws in place of
// the parent, with no backdrop, no band reveal and no frame.
#include "game/kiv.h"

KIV_EVENT(evt_011_illusionshattered, Step_0) {
    Line(1); Script(event_step);
    Line(2); Self(sinus) += 0.2;
}

KIV_EVENT(evt_011_illusionshattered, Draw_0) {
    Script(palette_basic);
    Line(1); Script(draw_wavy, 16, 53 + Self(hh), 93, Self(event_image), kiv::Value(4) - kiv::Value(4) * Self(amp_mix),
                    Self(freq), 0);
    Line(2); Script(draw_wavy, Self(x), Self(y), 115, 13, 1, 0.5, Self(sinus));
    Line(3); Call(draw_sprite_ext, 115, Self(event_look), Self(xx), Self(yy) + Self(hh), 1, 1, 0, 0xffffff, 1);
    Line(4); Script(event_draw_basic);
}
