// itm_144_cookbook: the opened card of the cookbook, a face with a text and
// a closing button and nothing else: no tag strip, no action bar, so it can
// be neither inspected, stored nor thrown away from here. Its name and its
// text are read from the challenge grid, the text anew each frame. Opening
// and closing it changes nothing in the run; what the book does lies in its
// list entry.
#include "game/kiv.h"

KIV_EVENT(itm_144_cookbook, Create_0) {
    Line(1); Script(click_init);
    Line(2); Self(thing_pressed) = Str("");
    Line(3); Self(button_pressed) = Str("");
    Line(4); Self(spell_name) = Script(scrScript, 166, G(LOC_chl));
    Line(5); Self(item_name) = Self(spell_name);
    Line(6); Self(depth) = -5;
}

KIV_EVENT(itm_144_cookbook, Step_0) {
    Line(1); Script(click_load);
}

KIV_EVENT(itm_144_cookbook, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    kiv::Value x = Self(x), y = Self(y);
    Line(1); Call(draw_sprite, 72, 2, 0, 0);
    Line(2); Call(draw_sprite, 179, 27, x, y);
    Line(3); Script(text_init, 4, 0, 1, 0);
    Line(4); Script(draw_text_hext, x + kiv::Value(284), y + kiv::Value(17), Script(scrScript, 167, G(LOC_chl)), Self(sep), 152);
    Line(5); Script(clickable, 389, 162, 410, 183, Str("bye"), x, y);
    Line(6); if (Eq(Self(thing_pressed), Str("bye"))) {
                 Script(thing);
                 Call(instance_destroy);
             }
}
