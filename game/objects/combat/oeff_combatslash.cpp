// oeff_combatslash: a weapon's slash played once near the screen's corner,
// at an offset drawn when it is made (x first, each as irandom(a) -
// irandom(b)), in front of the fight.
#include "game/kiv.h"

KIV_EVENT(oeff_combatslash, Create_0) {
    Line(1); Self(image_speed) = 0.8;
    Line(2); kiv::Value right = Call(irandom, 10);
             Self(slash_x) = right - Call(irandom, 20);
    Line(3); kiv::Value down = Call(irandom, 10);
             Self(slash_y) = down - Call(irandom, 10);
    Line(4); Self(depth) = -100;
}

KIV_EVENT(oeff_combatslash, Other_7) {
    Line(1); Call(instance_destroy);
}

KIV_EVENT(oeff_combatslash, Draw_0) {
    Line(1); Call(draw_sprite, Self(sprite_index), Self(image_index), Self(slash_x), Self(slash_y));
}
