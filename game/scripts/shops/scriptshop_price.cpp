// scriptshop_price(delta): the shop's surcharge on all six shelves, and one
// more on the hardest difficulty. A shelf not stocked is made, from price 0.
#include "game/kiv.h"

KIV_SCRIPT(scriptshop_price) {
    Line(1); for (int n = 0; n <= 5; ++n) {
                 kiv::Value row = Call(is_array, Self(shop)).truth() && Lt(kiv::Value(n), Call(array_length, Self(shop))) ? Self(shop).get()[n] : kiv::Value();
                 kiv::Value cell = Call(is_array, row).truth() && Lt(kiv::Value(4), Call(array_length, row)) ? row[4] : kiv::Value(0);
                 Self(shop).set(n, 4, cell + Arg(0));
             }
    Line(2); if (Eq(G(difficulty), 3)) {
                 for (int n = 0; n <= 5; ++n) Self(shop).set(n, 4, Self(shop).get()[n][4] + 1);
             }
    return result;
}
