// pc88_imageblack_init(slot, sprite, subimage, width, height, speed, x, y,
// bands): prepares a picture slot of the caller for the reverse reveal: the
// picture and its place as for the forward one, every band at full width
// and only the last band active.
#include "game/kiv.h"

KIV_SCRIPT(pc88_imageblack_init) {
    Line(1); Self(aid) = Arg(0);
    Line(2); Self(asprite).set(Self(aid), Arg(1));
             Self(asizex).set(Self(aid), Arg(3));
             Self(asizey).set(Self(aid), Arg(4));
             Self(aimage).set(Self(aid), Arg(2));
             Self(aspeedx).set(Self(aid), Arg(5));
             Self(axstart).set(Self(aid), Arg(6));
             Self(aystart).set(Self(aid), Arg(7));
             Self(aypart).set(Self(aid), Arg(8));
    Line(3); for (int k = 1; k <= 12; ++k) Self(axx).set(Self(aid).get().int32(), k, Arg(3));
    Line(4); for (int k = 1; k <= 12; ++k) Self(ayy).set(Self(aid).get().int32(), k, false);
    Line(5); Self(ayy).set(Self(aid).get().int32(), Self(aypart)[Self(aid).get()].int32(), true);
    return result;
}
