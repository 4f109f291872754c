// draw_wavy(x, y, sprite, subimg, amplitude, phase_step, phase): one frame of
// a sprite with a horizontal wave through it while the wavy look is on: each
// pixel row drawn on its own, shifted by amplitude * sin(phase), the phase
// advancing by phase_step from row to row. With the look off, a plain draw.
// The row counter is the caller's own `i`, which outlives the call.
#include "game/kiv.h"

KIV_SCRIPT(draw_wavy) {
    Line(1); kiv::Value x = Arg(0), y = Arg(1), sprite = Arg(2), subimg = Arg(3), amplitude = Arg(4),
                        step = Arg(5), phase = Arg(6);
    Line(2); if (Eq(G(wavy_ini), 1)) {
                 // Self(i), its cell looked up once for the loop (a call in the row that
                 // takes the member out sends the next read or write the whole way).
                 kiv::KeptVar i = KeepSelf(i);
    Line(3);     i = 0;
                 // The counter is read once a row, by the loop's test: nothing in the row
                 // writes it before its step, so that read is the part's top, its place and
                 // what the step adds one to.
    Line(4);     for (kiv::Value row; Lt(row = i, Call(sprite_get_height, sprite));) {
    Line(5);         Call(draw_sprite_part, sprite, subimg, 0, row, Call(sprite_get_width, sprite), 1,
                          x + Call(sin, phase) * amplitude, y + row);
    Line(6);         phase += step;
    Line(7);         i = row + 1;
                 }
             }
    Line(8); if (Eq(G(wavy_ini), 0)) Call(draw_sprite, sprite, subimg, x, y);
    return result;
}
