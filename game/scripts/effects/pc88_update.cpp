// pc88_update(slot, sprite, subimage): the slot's reveal starts over with
// another picture: every band cleared, the first one active and the others
// waiting their turn. Size, speed, place and band count stay.
#include "game/kiv.h"

KIV_SCRIPT(pc88_update) {
    Line(1); Self(aid) = Arg(0);
    Line(2); Self(asprite).set(Self(aid), Arg(1));
    Line(3); Self(aimage).set(Self(aid), Arg(2));
    Line(4); for (int k = 1; k <= 12; ++k) Self(axx).set(Self(aid).get().int32(), k, 0);
    Line(5); Self(ayy).set(Self(aid).get().int32(), 1, true);
    Line(6); for (int k = 2; k <= 12; ++k) Self(ayy).set(Self(aid).get().int32(), k, false);
    return result;
}
