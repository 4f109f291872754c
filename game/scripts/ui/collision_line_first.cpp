// collision_line_first(x1, y1, x2, y2, object, precise, notme): the instance
// of an object that the segment from (x1, y1) to (x2, y2) meets first, found
// by halving the segment's end towards the first contact. -4 for none.
#include "game/kiv.h"

KIV_SCRIPT(collision_line_first) {
    Line(1); kiv::Value x1 = Arg(0), y1 = Arg(1), x2 = Arg(2), y2 = Arg(3);
             kiv::Value object = Arg(4), precise = Arg(5), notme = Arg(6);
    Line(2); kiv::Value sx = x2 - x1;
    Line(3); kiv::Value sy = y2 - y1;
    Line(4); kiv::Value hit = Call(collision_line, x1, y1, x2, y2, object, precise, notme);
    Line(5); if (Eq(hit, -4)) Return(-4);
    Line(6); while (Ge(Call(abs, sx), 1) || Ge(Call(abs, sy), 1)) {
    Line(7);     sx /= 2;
    Line(8);     sy /= 2;
    Line(9);     kiv::Value probe = Call(collision_line, x1, y1, x2, y2, object, precise, notme);
    Line(10);    if (probe.truth()) {
    Line(11);        x2 -= sx;
    Line(12);        y2 -= sy;
    Line(13);        hit = probe;
                 } else {
    Line(14);        x2 += sx;
    Line(15);        y2 += sy;
                 }
             }
    Line(16); Return(hit);
}
