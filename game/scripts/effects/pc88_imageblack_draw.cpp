// pc88_imageblack_draw(slot): one step of a slot's reverse reveal, then the
// drawing. The active band narrows by the slot's speed from its right end;
// once nothing of it is left the band above starts in the same call. Bands
// not started yet are drawn whole, a band that has gone is not drawn, and the
// tiles stand on the caller's own position.
#include "game/kiv.h"

KIV_SCRIPT(pc88_imageblack_draw) {
    Line(1); kiv::Value s = Arg(0);
             int32_t slot = s.int32();
    Line(2); kiv::Value h = Self(asizey)[s] / Self(aypart)[s];
    Line(3); for (Self(mmm) = Self(aypart)[s]; Gt(Self(mmm), 0); Self(mmm) -= 1) {
                 int32_t m = Self(mmm).get().int32();
    Line(4);     if (!Self(ayy)[s][m].truth()) continue;
    Line(5);     if (Gt(Self(axx)[s][m], 0)) {
                     Self(axx).set(slot, m, Self(axx)[s][m] - Self(aspeedx)[s]);
                 } else {
    Line(6);         Self(axx).set(slot, m, 0);
    Line(7);         Self(ayy).set(slot, m - 1, true);
                 }
             }
    Line(8); for (Self(nnn) = Self(aypart)[s]; Gt(Self(nnn), 0); Self(nnn) -= 1) {
                 int32_t n = Self(nnn).get().int32();
    Line(9);     if (Self(ayy)[s][n].truth() && !Gt(Self(axx)[s][n], 0)) continue;
    Line(10);    Script(draw_sprite_tiled_area, Self(asprite)[s], Self(aimage)[s], Self(x), Self(y), Self(axstart)[s],
                        Self(aystart)[s], Self(axstart)[s] + Self(axx)[s][n] - kiv::Value(1),
                        Self(aystart)[s] + h * kiv::Value(n));
             }
    return result;
}
