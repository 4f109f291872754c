// draw_sprite_tiled_area(sprite, subimg, grid_x, grid_y, x1, y1, x2, y2):
// fills the rectangle (x1, y1)-(x2, y2), both corners included, with one
// frame of a sprite on a grid anchored at (grid_x, grid_y): tile columns fall
// at grid_x plus whole multiples of the sprite's width, rows likewise, and the
// tiles at the edges are cut to the rectangle. Parts go column by column,
// top to bottom within a column.
#include "game/kiv.h"

KIV_SCRIPT(draw_sprite_tiled_area) {
    Line(1); kiv::Value sprite = Arg(0), subimg = Arg(1), gx = Arg(2), gy = Arg(3);
             kiv::Value x1 = Arg(4), y1 = Arg(5), x2 = Arg(6), y2 = Arg(7);
    Line(2); kiv::Value w = Call(sprite_get_width, sprite);
    Line(3); kiv::Value h = Call(sprite_get_height, sprite);
    Line(4); kiv::Value gxm = kiv::Mod(gx, w), x1m = kiv::Mod(x1, w);
             kiv::Value i0 = x1 - (x1m - gxm) - (Lt(x1m, gxm) ? w : kiv::Value(0));
    Line(5); kiv::Value gym = kiv::Mod(gy, h), y1m = kiv::Mod(y1, h);
             kiv::Value j0 = y1 - (y1m - gym) - (Lt(y1m, gym) ? h : kiv::Value(0));
             // A sprite index that names no sprite has no size: its first part
             // reports it, and the grid is not walked.
             if (!Gt(w, 0) || !Gt(h, 0)) {
                 if (Le(i0, x2) && Le(j0, y2)) Call(draw_sprite_part, sprite, subimg, 0, 0, w, h, i0, j0);
                 Return(0);
             }
    Line(6); for (kiv::Value i = i0; Le(i, x2); i += w) {
    Line(7);     for (kiv::Value j = j0; Le(j, y2); j += h) {
    Line(8);         kiv::Value left = Le(i, x1) ? x1 - i : kiv::Value(0);
    Line(9);         kiv::Value top = Le(j, y1) ? y1 - j : kiv::Value(0);
    Line(10);        kiv::Value width = Le(x2, i + w) ? ((w - (i + w - x2)) + 1) - left : w - left;
    Line(11);        kiv::Value height = Le(y2, j + h) ? ((h - (j + h - y2)) + 1) - top : h - top;
    Line(12);        Call(draw_sprite_part, sprite, subimg, left, top, width, height, i + left, j + top);
                 }
             }
    Line(13); Return(0);
}
