// o_item: what every open item card shares. It fades in and reveals itself
// over its first steps, keeps its click state, turns the "equip" and "use"
// actions into the item scripts and hands every other action to the card's
// generic options, and closes when its alarm 3 fires.
#include "game/kiv.h"

KIV_EVENT(o_item, Step_0) {
    Line(1); Script(click_load);
    Line(2); if (Call(variable_instance_exists, Self(id), Str("alfa")).truth() && Lt(Self(alfa), 1)) Self(alfa) += 0.05;
    Line(3); if (Call(variable_instance_exists, Self(id), Str("sinus")).truth() &&
                 Call(variable_instance_exists, Self(id), Str("fade")).truth()) {
                 Self(sinus) += 0.05;
                 Self(fade) += 1;
             }
}

KIV_EVENT(o_item, Mouse_53) {
    Line(1); Script(gamepad_click);
}

KIV_EVENT(o_item, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); Script(smallcard_draw);
    Line(2); if (Eq(Self(thing_pressed), Str("equip"))) Script(script_item_equip, Self(numer));
    Line(3); if (Eq(Self(thing_pressed), Str("use"))) Script(script_item_use, Self(numer));
    Line(4); Script(small_card_genericoptions);
    // A card whose own set-up gave it no reveal counter draws no reveal.
    Line(5); if (Call(variable_instance_exists, Self(id), Str("fade")).truth() && Lt(Self(fade), 11))
                 Script(draw_sprite_tiled_area, 77, Self(fade), 0, 0, Self(x), Self(y), Self(x).get() + 415, Self(y).get() + 255);
}

KIV_EVENT(o_item, Alarm_3) {
    Line(1); Call(instance_destroy);
}
