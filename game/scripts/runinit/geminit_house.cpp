// geminit_house(): the apartment's furnishing, drawn anew for each run: five
// pieces in three variants, the wardrobe in two.
#include "game/kiv.h"

KIV_SCRIPT(geminit_house) {
    Line(1); G(house).set(0, 0);
    Line(2); G(house_painting) = Call(choose, 0, 1, 2);
    Line(3); G(house_table) = Call(choose, 0, 1, 2);
    Line(4); G(house_wall) = Call(choose, 0, 1, 2);
    Line(5); G(house_hifi) = Call(choose, 0, 1, 2);
    Line(6); G(house_secondpaint) = Call(choose, 0, 1, 2);
    Line(7); G(house_wardrobe) = Call(choose, 0, 1);
    Line(8); G(house_statue) = 0;
    return result;
}
