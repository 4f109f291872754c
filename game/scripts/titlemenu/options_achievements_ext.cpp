// options_achievements_ext(name, row, column): one tile of the achievement
// grid, a 23-pixel button on a 26-pixel pitch. Its press selects the tile
// at once, without the click sound and without clearing the input.
#include "game/kiv.h"

KIV_SCRIPT(options_achievements_ext) {
    Line(1); kiv::Value x1 = kiv::Value(26) * Arg(2) + kiv::Value(239), y1 = kiv::Value(26) * Arg(1) - kiv::Value(5);
             kiv::Value x2 = kiv::Value(26) * Arg(2) + kiv::Value(262), y2 = kiv::Value(26) * Arg(1) + kiv::Value(18);
    Line(2); Script(clickable, x1, y1, x2, y2, Arg(0));
    Line(3); if (Eq(Self(thing_pressed), Arg(0))) {
    Line(4);     Self(thing_pressed) = Str("");
    Line(5);     Self(achievx) = Arg(1);
    Line(6);     Self(achievy) = Arg(2);
             }
    return result;
}
