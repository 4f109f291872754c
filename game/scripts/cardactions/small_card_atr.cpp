// small_card_atr(typ, deck, atr1, atr2, atr3): the card's family code and
// tag labels, as the tag setter gives them, with the press cleared.
#include "game/kiv.h"

KIV_SCRIPT(small_card_atr) {
    Line(1); Self(typ) = Arg(0);
    Line(2); Self(deck) = Arg(1);
    Line(3); Self(atr1) = Arg(2);
    Line(4); Self(atr2) = Arg(3);
    Line(5); Self(atr3) = Arg(4);
    Line(6); Self(thing_pressed) = Str("");
    return result;
}
