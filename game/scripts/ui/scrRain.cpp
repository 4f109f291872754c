// scrRain(): steps and draws the caller's rain over the 512 x 288 area. The
// drops are plain numbers in the caller's list `rainlist`, three per drop
// (ground x, ground y, height); each call refills the list to
// `max_raindrops`, lowers every drop by one, lets the wind carry it and draws
// it as a streak pushed out from the vanishing point by its height squared.
#include "game/kiv.h"

KIV_SCRIPT(scrRain) {
    Line(1); kiv::Value hx = Call(lengthdir_x, Self(windspeed) / 10, Self(winddirection));
             kiv::Value hy = Call(lengthdir_y, Self(windspeed) / 10, Self(winddirection));
    Line(2); while (Lt(Call(ds_list_size, Self(rainlist)) / 3, Self(max_raindrops))) {
    Line(3);     Call(ds_list_add, Self(rainlist), (0 - Self(edge)) + Call(random, 512 + Self(edge) * 2));
    Line(4);     Call(ds_list_add, Self(rainlist), (0 - Self(edge)) + Call(random, 288 + Self(edge) * 2));
    Line(5);     Call(ds_list_add, Self(rainlist), Call(random, 10) + 40);
             }
    Line(6); kiv::Value vx = kiv::Value(512) / 2 + Call(lengthdir_x, Self(windspeed) * 2, Self(winddirection));
             kiv::Value vy = kiv::Value(288) / 2 + Call(lengthdir_y, Self(windspeed) * 2, Self(winddirection));
    Line(7); Call(draw_set_colour, 16777215);
    Line(8); for (kiv::Value i = 0; Lt(i, Call(ds_list_size, Self(rainlist)) / 3); i += 1) {
    Line(9);     kiv::Value j = i * 3;
    Line(10);    Call(ds_list_set, Self(rainlist), j + 2, Call(ds_list_find_value, Self(rainlist), j + 2) - 1);
    Line(11);    Call(ds_list_set, Self(rainlist), j, Call(ds_list_find_value, Self(rainlist), j) + hx);
    Line(12);    Call(ds_list_set, Self(rainlist), j + 1, Call(ds_list_find_value, Self(rainlist), j + 1) + hy);
    Line(13);    kiv::Value x = Call(ds_list_find_value, Self(rainlist), j);
                 kiv::Value y = Call(ds_list_find_value, Self(rainlist), j + 1);
                 kiv::Value height = Call(ds_list_find_value, Self(rainlist), j + 2);
    Line(14);    if (Lt(height, 0)) {
    Line(15);        Call(ds_list_delete, Self(rainlist), j);
    Line(16);        Call(ds_list_delete, Self(rainlist), j);
    Line(17);        Call(ds_list_delete, Self(rainlist), j);
                 } else {
    Line(18);        kiv::Value ux = (x - vx) / vx, uy = (y - vy) / vy;
    Line(19);        kiv::Value near = Call(sqr, height), far = Call(sqr, height + Self(length));
    Line(20);        kiv::Value x1 = x + ux * near, y1 = y + uy * near, x2 = x + ux * far, y2 = y + uy * far;
    Line(21);        Call(draw_sprite_ext, 248, 0, x1, y1, x2 - x1, 1, Call(point_direction, x1, y1, x2, y2), 16777215, 1);
                 }
             }
    return result;
}
