// What the rainy village mystery's screens share: its texts, the goal
// layout of `mystery_trigger`, and the rain both route maps draw.
#pragma once

#include "game/kiv.h"
#include "game/scripts/text/TranslText.h"

namespace kv_mystery16 {

// The map's display text `trn_mystery16_map`[k] ("" before the text table
// has filled it).
inline kiv::Value Text(kiv::Frame& frame, int k) { return kv_text::Transl(frame, kv_self::trn_mystery16_map.id, k); }

// mystery_trigger: [0] story points, [1..3] visits each goal still needs,
// [4..6] the place code of each goal (0 school, 1 village, 2 forest; 99
// once announced).
inline kiv::Value Trigger(int i) { return G(mystery_trigger)[i]; }
inline void SetTrigger(int i, const kiv::Value& v) { G(mystery_trigger).set(i, v); }

inline void Curtain(kiv::Frame& frame) { Script(instance_create, 0, 0, kv_object::o_curtain_square); }

// The final story points: the rock offers the last fight.
constexpr int kFinalPoints = 22;

// A visit to the place with the code: every goal pursued there that still
// needs visits needs one fewer.
inline void Visit(int place) {
    for (int k = 1; k <= 3; ++k)
        if (Gt(Trigger(k), 0) && Eq(Trigger(k + 3), place)) SetTrigger(k, Trigger(k) - kiv::Value(1));
}

// The scenes the map draws over itself while `specjal` names one (1 the
// bus, 2 the rock, 3 the inn); self is the map.
void BusScene(kiv::Frame& frame);
void RockScene(kiv::Frame& frame);
void InnScene(kiv::Frame& frame);

}  // namespace kv_mystery16

// The rain of the two route maps: the list `rainlist` on the map holds x,
// y (the drop's ground point) and z (its height) for each drop; the area
// is 512 wide and `height` high.
namespace kv_rain {

// One new drop inside the area (plus `edge`), at the height the caller
// draws after x and y.
template <class Height>
void AddDrop(kiv::Frame& frame, int height, Height z) {
    kiv::Value x = kiv::Value(0) - Self(edge) + Call(random, kiv::Value(512) + kiv::Value(2) * Self(edge));
    kiv::Value y = kiv::Value(0) - Self(edge) + Call(random, kiv::Value(height) + kiv::Value(2) * Self(edge));
    kiv::Value h = z();
    Call(ds_list_add, Self(rainlist), x, y, h);
}

inline bool Short(kiv::Frame& frame) {
    return Lt(Call(ds_list_size, Self(rainlist)) / kiv::Value(3), Self(max_raindrops));
}

// The creation's rain: drops at any height below 50.
inline void Fill(kiv::Frame& frame, int height) {
    while (Short(frame)) AddDrop(frame, height, [&] { return Call(random, 50); });
}

// One frame of rain: top the list up with drops high up, then lower, drift
// and draw every drop as a streak from the vanishing point, removing the
// ones that have landed (the next drop waits for the next frame).
inline void Draw(kiv::Frame& frame, int height) {
    const kiv::Value list = Self(rainlist);
    kiv::Value dx = Call(lengthdir_x, Self(windspeed) / kiv::Value(10), Self(winddirection));
    kiv::Value dy = Call(lengthdir_y, Self(windspeed) / kiv::Value(10), Self(winddirection));
    while (Short(frame)) AddDrop(frame, height, [&] { return Call(random, 10) + kiv::Value(40); });
    kiv::Value cx = kiv::Value(256) + Call(lengthdir_x, Self(windspeed) * kiv::Value(2), Self(winddirection));
    kiv::Value cy = kiv::Value(height / 2) + Call(lengthdir_y, Self(windspeed) * kiv::Value(2), Self(winddirection));
    Call(draw_set_colour, 16777215);
    for (int i = 0; Lt(i, Call(ds_list_size, list) / kiv::Value(3)); ++i) {
        const int j = 3 * i;
        Call(ds_list_set, list, j + 2, Call(ds_list_find_value, list, j + 2) - kiv::Value(1));
        Call(ds_list_set, list, j, Call(ds_list_find_value, list, j) + dx);
        Call(ds_list_set, list, j + 1, Call(ds_list_find_value, list, j + 1) + dy);
        kiv::Value x = Call(ds_list_find_value, list, j);
        kiv::Value y = Call(ds_list_find_value, list, j + 1);
        kiv::Value z = Call(ds_list_find_value, list, j + 2);
        if (Lt(z, 0)) {
            for (int n = 0; n < 3; ++n) Call(ds_list_delete, list, j);
            continue;
        }
        kiv::Value u = (x - cx) / cx, v = (y - cy) / cy;
        kiv::Value near = Call(sqr, z), far = Call(sqr, z + Self(length));
        kiv::Value ax = x + u * near, ay = y + v * near;
        kiv::Value bx = x + u * far, by = y + v * far;
        Call(draw_sprite_ext, 248, 0, ax, ay, bx - ax, 1, Call(point_direction, ax, ay, bx, by), 16777215, 1);
    }
}

// The map's end frees its rain (a second destroy of the same map finds it
// gone).
inline void Free(kiv::Frame& frame) {
    if (!Self(rainlist).get().isReal() || Lt(Self(rainlist), 0)) return;
    if (Call(ds_exists, Self(rainlist), 2).truth()) Call(ds_list_destroy, Self(rainlist));
    Self(rainlist) = -1;
}

}  // namespace kv_rain
