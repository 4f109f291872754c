// pc88_image_init(slot, sprite, subimage, width, height, speed, x, y, bands):
// prepares a picture slot of the caller for its band-by-band reveal: the
// picture and its place, and the bands cleared with the first one active.
#include "game/kiv.h"

KIV_SCRIPT(pc88_image_init) {
    Line(1); Self(aid) = Arg(0);
    Line(2); Self(asprite).set(Self(aid), Arg(1));
    Line(3); Self(asizex).set(Self(aid), Arg(3));
    Line(4); Self(asizey).set(Self(aid), Arg(4));
    Line(5); Self(aimage).set(Self(aid), Arg(2));
    Line(6); Self(aspeedx).set(Self(aid), Arg(5));
    Line(7); Self(axstart).set(Self(aid), Arg(6));
    Line(8); Self(aystart).set(Self(aid), Arg(7));
    Line(9); Self(aypart).set(Self(aid), Arg(8));
    Line(10); for (int k = 1; k <= 12; ++k) Self(axx).set(Self(aid).get().int32(), k, 0);
    Line(11); Self(ayy).set(Self(aid).get().int32(), 1, true);
    Line(12); for (int k = 2; k <= 12; ++k) Self(ayy).set(Self(aid).get().int32(), k, false);
    return result;
}
