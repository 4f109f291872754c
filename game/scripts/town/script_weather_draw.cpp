// script_weather_draw(view): the sky of an outdoor screen over the town, by
// the town's weather: view 0 the lighthouse, 1 the gossip screen, 2 the
// school rooftop. A weather outside 0 to 6 shows the plain sky.
#include "game/kiv.h"

namespace {

void Black(kiv::Frame& frame, int sprite, int image, double x, double y) {
    Call(draw_sprite_ext, sprite, image, x, y, 1, 1, 0, 0, 1);
}

}  // namespace

KIV_SCRIPT(script_weather_draw) {
    Line(1); kiv::Value weather = Of(kv_object::mac_town, weather).getOr(0);
    Line(2); if (Eq(Arg(0), 0)) {
                 if (Eq(weather, 0)) {
                     Call(draw_sprite, 173, 0, 0, 0);
                     Call(draw_sprite, 173, 1, 0, 0);
                 } else if (Eq(weather, 1)) {
                     Call(draw_sprite, 173, 7, 0, 0);
                     Call(draw_sprite, 65, Of(kv_object::mac_town, step).getOr(0), 0, 10);
                     Call(draw_sprite, 65, Of(kv_object::mac_town, step).getOr(0), 0, 138);
                 } else if (Eq(weather, 2)) {
                     Call(draw_sprite, 173, 0, 0, 0);
                 } else if (Eq(weather, 3)) {
                     Call(draw_sprite, Self(sprite_index), 3, 0, 0);
                 } else if (Eq(weather, 4)) {
                     Black(frame, 173, 0, 0, 0);
                 } else if (Eq(weather, 5)) {
                     Call(draw_sprite, 173, 10, 0, 0);
                 } else if (Eq(weather, 6)) {
                     Call(draw_sprite, 173, 25, 0, 0);
    Line(4);         Script(draw_wavy, 0, 0, 173, 27, 2, 0.05, Self(sinus));
                 } else {
                     Call(draw_sprite, 173, 0, 0, 0);
                 }
             }
    Line(3); if (Eq(Arg(0), 1)) {
                 if (Eq(weather, 0)) {
                     Call(draw_sprite, 173, 0, 0, 0);
                     Call(draw_sprite, 173, 1, 218, -57);
                 } else if (Eq(weather, 1)) {
                     Call(draw_sprite, 173, 7, 0, 0);
                 } else if (Eq(weather, 2) || Eq(weather, 3)) {
                     Call(draw_sprite, 173, 0, 0, 0);
                 } else if (Eq(weather, 4)) {
                     Black(frame, 173, 0, 0, 0);
                 } else if (Eq(weather, 5)) {
                     Call(draw_sprite, 173, 10, 0, -20);
                 } else if (Eq(weather, 6)) {
                     Call(draw_sprite, 173, 25, 0, -20);
                 } else {
                     Call(draw_sprite, 173, 0, 0, 0);
                 }
             }
             if (Eq(Arg(0), 2)) {
                 if (Eq(weather, 0)) {
                     Call(draw_sprite, 173, 0, 0, 0);
                     Call(draw_sprite, 173, 1, -200, 0);
                 } else if (Eq(weather, 1)) {
                     Call(draw_sprite, 173, 7, 0, 0);
                 } else if (Eq(weather, 2) || Eq(weather, 3)) {
                     Call(draw_sprite, 173, 0, 0, 0);
                 } else if (Eq(weather, 4)) {
                     Black(frame, 173, 0, 0, 0);
                 } else if (Eq(weather, 5)) {
                     Call(draw_sprite, 173, 10, 0, 0);
                     Call(draw_sprite, 173, 10, 0, 32);
                     Black(frame, 173, 0, 0, 288);
                 } else if (Eq(weather, 6)) {
                     Call(draw_sprite, 173, 25, 0, 0);
                     Call(draw_sprite, 173, 25, -190, 24);
                 } else {
                     Call(draw_sprite, 173, 0, 0, 0);
                 }
             }
    return result;
}
