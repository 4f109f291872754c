// small_card_typedeck(typ, deck, atr1, atr2, atr3): the card's family code
// and the labels of its tag strip.
#include "game/kiv.h"

KIV_SCRIPT(small_card_typedeck) {
    Line(1); Self(typ) = Arg(0);
    Line(2); Self(deck) = Arg(1);
    Line(3); Self(atr1) = Arg(2);
    Line(4); Self(atr2) = Arg(3);
    Line(5); Self(atr3) = Arg(4);
    return result;
}
