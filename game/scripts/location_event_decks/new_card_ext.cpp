// new_card_ext(alpha, jitter): new_card's set-up with the opacity and the
// shake's width given; the die runs from 2 to 12 and `hh` is left alone.
#include "game/kiv.h"

KIV_SCRIPT(new_card_ext) {
    Line(1); Self(alfa) = Arg(0);
    Line(2); { kiv::Value a = Call(random, Call(real, Arg(1))); Self(xx) = Call(random, Call(real, Arg(1))) - a; }
    Line(3); { kiv::Value a = Call(random, Call(real, Arg(1))); Self(yy) = Call(random, Call(real, Arg(1))) - a; }
    Line(4); Self(alarm).set(0, 2);
    Line(5); Self(sinus) = 0;
    Line(6); Self(roll) = Call(choose, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
    Line(7); Self(mov) = 0;
             Self(characters) = 0;
             Self(img) = 0;
             Self(button_pressed) = 0;
    Line(8); Script(click_init);
    return result;
}
