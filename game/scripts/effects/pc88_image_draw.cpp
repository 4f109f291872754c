// pc88_image_draw(slot): one step of a slot's reveal, then the drawing. The
// active band widens by the slot's speed; once it is as wide as the picture
// the next band starts in the same call. Every active band is drawn from the
// picture's top edge down to its own bottom, so the picture shows as a
// staircase of complete bands above the one that is wiping in.
#include "game/kiv.h"

KIV_SCRIPT(pc88_image_draw) {
    Line(1); kiv::Value s = Arg(0);
             int32_t slot = s.int32();
    Line(2); kiv::Value h = Self(asizey)[s] / Self(aypart)[s];
    Line(3); for (Self(mmm) = 1; Lt(Self(mmm), Self(aypart)[s] + kiv::Value(1)); Self(mmm) += 1) {
                 int32_t m = Self(mmm).get().int32();
    Line(4);     if (!Self(ayy)[s][m].truth()) continue;
    Line(5);     if (Lt(Self(axx)[s][m], Self(asizex)[s])) {
                     Self(axx).set(slot, m, Self(axx)[s][m] + Self(aspeedx)[s]);
                 } else {
    Line(6);         Self(axx).set(slot, m, Self(asizex)[s]);
    Line(7);         Self(ayy).set(slot, m + 1, true);
                 }
             }
    Line(8); for (Self(nnn) = 1; Lt(Self(nnn), Self(aypart)[s] + kiv::Value(1)); Self(nnn) += 1) {
                 int32_t n = Self(nnn).get().int32();
    Line(9);     if (!Self(ayy)[s][n].truth()) continue;
    Line(10);    kiv::Value w = Le(Self(axx)[s][n], Self(asizex)[s]) ? Self(axx)[s][n] : Self(asizex)[s];
    Line(11);    Script(draw_sprite_tiled_area, Self(asprite)[s], Self(aimage)[s], Self(axstart)[s], Self(aystart)[s],
                        Self(axstart)[s], Self(aystart)[s], Self(axstart)[s] + w,
                        Self(aystart)[s] + h * kiv::Value(n));
             }
    return result;
}
