// options_palette(mode): one step of the colour palette for the calling
// screen's palette buttons: "zero" the first palette, "plus" and "minus" one
// on or back without wrapping, "max" the caller's last. It forgets the press.
#include "game/kiv.h"

KIV_SCRIPT(options_palette) {
    Line(1); Self(thing_pressed) = Str("");
    Line(2); Self(pallete_temp) = G(my_palette);
    Line(3); if (Eq(Arg(0), Str("zero"))) G(my_palette) = 1;
             else if (Eq(Arg(0), Str("plus")) && Lt(Self(pallete_temp), Self(pallete_max))) G(my_palette) = Self(pallete_temp).get() + 1;
             else if (Eq(Arg(0), Str("minus")) && Gt(Self(pallete_temp), 1)) G(my_palette) = Self(pallete_temp).get() - 1;
             else if (Eq(Arg(0), Str("max"))) G(my_palette) = Self(pallete_max);
    return result;
}
