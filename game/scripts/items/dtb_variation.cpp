// dtb_variation(n): varies row n of the caller's item table by the run's
// item randomisation: with `stat_vary` 1 five draws, in this order, step the
// price, damage, time, hit chance and firearm damage; otherwise nothing is
// drawn. A price the step takes below 1 becomes 1, so no item is ever worth
// nothing or less (selling one for a negative price would cost money).
#include "game/kiv.h"

KIV_SCRIPT(dtb_variation) {
    Line(1); if (!Eq(G(stat_vary), 1)) return result;
    const int32_t n = Arg(0).int32();
    Line(2); Self(idb).set(n, 2, Self(idb)[n][2] + Call(choose, 0, 0, 1, -1));
             if (Lt(Self(idb)[n][2], 1)) Self(idb).set(n, 2, 1);
    Line(3); Self(idb).set(n, 3, Self(idb)[n][3] + Call(choose, 0, 0, -1, 1));
    Line(4); Self(idb).set(n, 4, Self(idb)[n][4] + Call(choose, -10, -7, -5, -2, 0, 2, 5, 7, 10));
    Line(5); Self(idb).set(n, 5, Self(idb)[n][5] + Call(choose, 10, 5, 0, 0, -5, -10));
    Line(6); Self(idb).set(n, 9, Self(idb)[n][9] + Call(choose, 0, 0, 0, 1, -1));
    return result;
}
