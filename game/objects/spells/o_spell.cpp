// o_spell: what every open spell card shares. It fades in over its first
// steps, keeps its background moving, records the side hotspot a press
// lands on, draws its face and action buttons, casts its spell on "cast"
// and hands every other action to the card's generic options.
#include "game/kiv.h"

KIV_EVENT(o_spell, Alarm_0) {
    Line(1); Self(xx) = 0;
             Self(yy) = 0;
}

KIV_EVENT(o_spell, Step_0) {
    Line(1); Script(click_load);
    Line(2); if (Lt(Self(alfa), 1)) Self(alfa) += 0.05;
    Line(3); if (Lt(Self(fire_image), 9)) Self(fire_image) += 1;
    Line(4); Self(fade) += 1;
    Line(5); Self(sinus) += 0.05;
}

// The three hotspots right of the card, in order; bounds are exclusive.
KIV_EVENT(o_spell, Mouse_53) {
    Line(1); Script(gamepad_click);
    kiv::Value left = Self(x).get() + Self(sprite_width).get();
    kiv::Value mx = Self(mouse_x), my = Self(mouse_y);
    Line(2); for (int i = 0; i < 3; ++i) {
                 kiv::Value top = Self(y).get() + kiv::Value(3 + 28 * i);
                 if (Gt(mx, left + kiv::Value(3)) && Lt(mx, left + kiv::Value(26)) && Gt(my, top) &&
                     Lt(my, top + kiv::Value(23))) {
                     Self(button_pressed) = i + 1;
                     Self(alarm).set(1, 1);
                 }
             }
}

KIV_EVENT(o_spell, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); Script(newlook_spell);
    Line(2); Script(newscript_asset, Self(asset));
    Line(3); if (Eq(Self(thing_pressed), Str("cast"))) Script(cast_spell, Self(numer));
    Line(4); Script(small_card_genericoptions);
}
