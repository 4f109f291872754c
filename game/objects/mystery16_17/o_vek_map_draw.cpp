// o_vek_map's Draw: the map in layers (the stage's backdrop, the waving
// village, rain), the header and banner, the open places with their
// hotspots, the goal line (the place under the pointer, else the goal),
// the presses on the places, and the bus, rock and inn scenes drawn over
// the map while one is open. A press that ends the map lets the rest of
// the event run on.
#include "game/objects/mystery16_17/Mystery16.h"

using kv_mystery16::Curtain;
using kv_mystery16::Text;

namespace {

// A place of the map: its `allow` entry, hotspot, frame of the map's
// sprite, box and hover text.
struct Place {
    const char* name;
    int frame, x1, y1, x2, y2, hover;
};
constexpr Place kPlaces[] = {
    {"bus", 8, 382, 235, 399, 252, 18},    {"rock", 9, 374, 175, 391, 192, 19},
    {"inn", 10, 183, 155, 200, 171, 20},   {"school", 13, 161, 106, 178, 123, 21},
    {"village", 16, 171, 67, 188, 84, 22}, {"forest", 17, 53, 142, 70, 159, 23},
};

// The backdrop frame of sprite 247 by the mystery clock, -1 for none.
int Backdrop(const kiv::Value& timer) {
    static constexpr int kByTimer[] = {-1, 0, 0, 1, 1, 1, 2, 2, 3, 18, 19};
    for (int t = 1; t <= 10; ++t)
        if (Eq(timer, t)) return kByTimer[t];
    return -1;
}



// A visit to the forest or the village: the clock moves on, the place's
// goals need one visit fewer, and the investigation draws the place's card.
void Investigate(kiv::Frame& frame, int place, int location) {
    Script(thing);
    Call(instance_destroy);
    G(mystery_timer) += 1;
    kv_mystery16::Visit(place);
    G(location) = location;
    Script(instance_create, 0, 0, kv_object::o_investigating);
}

}  // namespace

KIV_EVENT(o_vek_map, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); const int backdrop = Backdrop(G(mystery_timer));
             if (backdrop >= 0) Call(draw_sprite, 247, backdrop, 0, 0);
    Line(2); Script(draw_wavy, 0, 0, 247, 4, 1, 0.05, Self(sinus));
    Line(3); if (Self(rain).truth()) kv_rain::Draw(frame, 288);
    Line(4); if (Eq(Self(specjal), 0)) {
                 Call(draw_sprite, 247, 6, 0, 0);
                 Script(text_init, 7, 0, 0, 0);
                 Call(draw_text, 37, 11, Text(frame, 25));
             }
    Line(5); if (Ne(Self(top_show), Str(""))) {
                 Call(draw_sprite, 247, 11, 0, 0);
                 Script(text_init, 4, 16777215, 1, 0);
                 Script(draw_text_hext, 406, 8, Self(top_show), Self(sep), 196);
             }
    // While a message pop-up is open over the map its places are drawn but
    // take no press, as on the town map: a click on the panel went through
    // to the place hidden under it.
    Line(6); if (Eq(Self(specjal), 0)) {
                 const bool free = !Call(instance_exists, kv_object::o_combat_message).truth();
                 for (int k = 0; k < 6; ++k) {
                     if (!Self(allow)[k].truth()) continue;
                     const Place& p = kPlaces[k];
                     Call(draw_sprite, Self(sprite_index), p.frame, 0, 0);
                     if (free) Script(clickable, p.x1, p.y1, p.x2, p.y2, kiv::Value(p.name));
                 }
             }
    Line(7); bool over = false;
             for (int k = 0; k < 6 && !over; ++k) {
                 const Place& p = kPlaces[k];
                 if (Self(allow)[k].truth() && Script(check_mousehover, p.x1, p.y1, p.x2, p.y2).truth()) {
                     Self(shown) = Text(frame, p.hover);
                     over = true;
                 }
             }
             if (!over) {
                 if (Lt(G(mystery_timer), 3)) Self(shown) = Text(frame, 24) + Self(my_goal);
                 else Self(shown) = Text(frame, 25) + Str("#") + Self(my_goal);
             }
    Line(8); if (Pressed(frame, "school")) {
                 Script(thing);
                 Call(instance_destroy);
                 Script(instance_create, 0, 0, kv_object::o_vek_school);
                 kv_mystery16::Visit(0);
                 kv_mystery16::SetTrigger(0, kv_mystery16::Trigger(0) + kiv::Value(2));
                 G(mystery_timer) += 1;
             }
             if (Pressed(frame, "inn")) {
                 Script(thing);
                 Self(specjal) = 3;
                 Curtain(frame);
             }
             if (Pressed(frame, "bus")) {
                 Script(thing);
                 Self(specjal) = 1;
                 Curtain(frame);
             }
             if (Pressed(frame, "forest")) Investigate(frame, 2, 5);
             if (Pressed(frame, "village")) Investigate(frame, 1, 7);
             if (Pressed(frame, "rock")) {
                 if (Ne(G(mystery_timer), 10) && Ne(kv_mystery16::Trigger(0), kv_mystery16::kFinalPoints)) {
                     Script(thing);
                     Self(specjal) = 2;
                     Curtain(frame);
                     Self(mini_Text) = Text(frame, 26);
                 } else {
                     // The last fight: the press stays for the fight's card.
                     Call(instance_destroy);
                     Script(instance_create, 0, 0, kv_object::nenm_087_fertilitygoddess);
                 }
             }
    Line(9); Script(text_init, 4, 16777215, 1, 0);
             Script(draw_text_hext, 145, 251, Call(string_hash_to_newline, Self(shown)), Self(sep), 270);
    Line(10); if (Eq(Self(specjal), 1)) kv_mystery16::BusScene(frame);
              if (Eq(Self(specjal), 2)) kv_mystery16::RockScene(frame);
              if (Eq(Self(specjal), 3)) kv_mystery16::InnScene(frame);
    Line(11); Call(draw_sprite, 261, 0, 0, 288);
}
