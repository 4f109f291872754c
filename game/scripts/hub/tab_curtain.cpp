// tab_curtain(): the curtain a tab switch starts, drawn between a tab's
// underlay and overlay art: twelve tiles of sprite 73 in two columns of six,
// all on the frame the hub's curtain_image has reached; nothing from 10 on.
#include "game/kiv.h"

KIV_SCRIPT(tab_curtain) {
    Line(1); if (!Lt(Self(curtain_image), 10)) return result;
    Line(2); for (int column = 0; column < 2; ++column)
                 for (int row = 0; row < 6; ++row)
                     Call(draw_sprite, 73, Self(curtain_image), Self(x) + kiv::Value(128 * column), Self(y) + kiv::Value(48 * row));
    return result;
}
