// new_card(): a card's presentation starts over: transparent, a small shake
// that the card's Alarm 0 settles two steps later, cleared wobble, slide-in,
// typing and animation counters, no button pressed, and a fresh die from 1
// to 12. The generator is drawn twice for `xx`, twice for `yy`, then once
// for the die.
#include "game/kiv.h"

KIV_SCRIPT(new_card) {
    Line(1); Self(alfa) = 0;
    Line(2); { kiv::Value a = Call(random, 2); Self(xx) = Call(random, 2) - a; }
    Line(3); { kiv::Value a = Call(random, 2); Self(yy) = Call(random, 2) - a; }
    Line(4); Self(alarm).set(0, 2);
    Line(5); Self(sinus) = 0;
    Line(6); Self(roll) = Call(choose, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
    Line(7); Self(mov) = 0;
             Self(characters) = 0;
             Self(img) = 0;
             Self(button_pressed) = 0;
    Line(8); Self(thing_pressed) = Str("");
    Line(9); Self(hh) = 0;
    Line(10); Script(click_init);
    return result;
}
