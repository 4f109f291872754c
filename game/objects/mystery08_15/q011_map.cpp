// q011_map: the painting map, the whole of the painting mystery on one
// screen. Each visit to the mystery's place makes a fresh map, and its
// Create takes the visit from `mystery_timer`: the talk pages and their
// scene, the open locations, the marked location and where Eimi stands
// (by the spacer count, `mystery_trigger`[4], on her itinerary). A map
// made with the spacer count at 14 closes the mystery at once.
//
// The Draw holds the screen: the talk pages with their page turn, then the
// map with its six locations, or one of the three endings; every travel and
// the shed raise the spacer count, and a move that leaves Eimi behind (from
// the third move on) lowers the Eimi counter, `mystery_trigger`[2]. The
// peek view is a parallax picture that follows the pointer.
#include "game/objects/mystery16_17/Mystery16.h"
#include "game/objects/mystery08_15/Mysteries8to15.h"
#include "game/scripts/text/BoldText.h"

namespace {

kiv::Value Painting(kiv::Frame& frame, int k) { return kv_mystery8_15::T(frame, kv_self::trn_mystery11, k); }

// One row of the visit table. `pages` ends at -1; -2 stands for an empty
// page, stored past the last one for some visits.
struct Visit {
    int talk, last;
    int pages[7];
    bool allow[6];
    int progress;
};

constexpr Visit kFirst{0, 2, {0, 1, 2, -1}, {true, false, false, false, false, false}, 0};
constexpr Visit kSecond{0, 1, {3, 4, -2, -1}, {true, true, false, false, false, false}, 1};
constexpr Visit kThirdFollowed{1, 5, {5, 6, 7, 8, 9, 10, -1}, {true, true, true, false, false, false}, 0};
constexpr Visit kThird{1, 0, {11, -1}, {true, true, true, false, false, false}, 0};
constexpr Visit kFourth{0, 2, {12, 13, 14, -1}, {true, true, true, true, true, false}, 4};
constexpr Visit kFifth{0, 1, {17, 18, -1}, {true, false, true, false, true, true}, 5};
constexpr Visit kSixthWithEimi{3, 3, {19, 20, 21, 22, -1}, {true, false, false, false, false, true}, 0};
constexpr Visit kSeventh{0, 0, {23, -1}, {false, false, false, false, false, true}, 5};
constexpr Visit kEighth{4, 3, {24, 25, 26, -2, -1}, {false, false, false, false, false, true}, 99};
constexpr Visit kSixthAlone{4, 3, {27, 28, 29, -2, -1}, {true, false, false, false, false, true}, 0};
constexpr Visit kLast{4, 3, {30, 31, 32, -2, -1}, {false, false, false, false, false, true}, 99};

void Take(kiv::Frame& frame, const Visit& v, const kiv::Value& eimi) {
    Self(talk) = v.talk;
    Self(ttxt_max) = v.last;
    for (int p = 0; v.pages[p] != -1; ++p) Self(ttxt).set(p, v.pages[p] == -2 ? Str("") : Painting(frame, v.pages[p]));
    for (int k = 0; k < 6; ++k) Self(allow).set(k, v.allow[k]);
    Self(my_progress) = v.progress;
    Self(eimi) = eimi;
}

// The six locations: press name, name text, hotspot, frames unmarked and
// marked (-1: never marked), Eimi's marker (-1: none).
struct Location {
    const char* press;
    int name;
    int x1, y1, x2, y2;
    int frame, marked, marker;
};
constexpr Location kLocations[6] = {
    {"mansion", 40, 67, 102, 84, 119, 5, 7, 23},    {"forest", 39, 464, 113, 481, 130, 8, 9, 18},
    {"peek", 38, 274, 91, 291, 108, 15, -1, -1},    {"shed", 37, 286, 162, 303, 179, 22, -1, -1},
    {"dark", 36, 144, 114, 161, 131, 20, 19, 24},   {"painter", 35, 236, 124, 253, 141, 25, 26, 27},
};
enum { Mansion, Forest, Peek, Shed, Dark, Painter };

// What the main view reads as it stood when the frame began.
struct Snapshot {
    bool allow[6];
    kiv::Value shed, spacer;
    bool eimi;
};

void Talk(kiv::Frame& frame, int picture) {
    Call(draw_sprite, 218, picture, 0, 0);
    Script(clickable, 474, 259, 495, 280, Str("forward"));
}

// The scene chain: the visit's talk pages, an ending, or the map (true).
bool Scene(kiv::Frame& frame, const Snapshot& s) {
    static constexpr int kScenes[][2] = {{0, 3}, {1, 17}, {3, 29}, {4, 31}};
    for (const auto& [scene, picture] : kScenes) {
        if (Lt(Self(ttxt_teraz), Self(ttxt_max)) && Eq(Self(talk), scene)) {
            Talk(frame, picture);
            return false;
        }
    }
    if (Eq(G(mystery_timer), 8) && Eq(Self(ttxt_teraz), 3)) {
        G(mystery_end_choice) = 1;
        Call(instance_destroy);
        Script(instance_create, 0, 0, kv_object::q011_painting_END);
        return false;
    }
    if (Eq(G(mystery_timer), 6) && !s.eimi && Eq(Self(ttxt_teraz), 3)) {
        G(mystery_end_choice) = 2;
        Call(instance_destroy);
        Script(instance_create, 0, 0, kv_object::nenm_080_ichirosan);
        return false;
    }
    if (Le(G(mystery_timer), 10)) {
        Call(draw_sprite, 218, Eq(Self(talk), 3) ? 30 : 4, 0, 0);
        return true;
    }
    G(mystery_end_choice) = 0;
    Call(instance_destroy);
    Script(instance_create, 0, 0, kv_object::nenm_081_painting);
    return false;
}

bool Shown(const Snapshot& s, int k) { return s.allow[k] && (k != Shed || !s.shed.truth()); }

void Locations(kiv::Frame& frame, const Snapshot& s) {
    Script(text_init, 2, 16777215, 1, 0);
    for (int k = 0; k < 6; ++k) {
        if (!Shown(s, k)) continue;
        const Location& l = kLocations[k];
        const bool marked = Eq(Self(my_progress), k) && l.marked >= 0;
        const bool here = Eq(Self(eimi), k) && s.eimi;
        int picture = marked ? l.marked : l.frame;
        if (k == Shed && here) picture = 21;
        Call(draw_sprite, 218, picture, 0, 0);
        if (Script(check_mousehover, l.x1, l.y1, l.x2, l.y2).truth()) {
            kiv::Value suffix = Str("");
            if (Eq(Self(my_progress), k)) suffix = Painting(frame, here ? 44 : 45);
            else if (here) suffix = Painting(frame, 43);
            Call(draw_sprite, 218, 6, 0, 0);
            Call(draw_text, 201, 35, Painting(frame, l.name) + Str(" ") + suffix);
        }
        Script(clickable, l.x1, l.y1, l.x2, l.y2, kiv::Value(l.press));
        if (l.marker >= 0 && here) Call(draw_sprite, 218, l.marker, 0, 0);
    }
}

// A move that does not follow Eimi, from the third move on, loses sight of
// her a little more.
void LoseEimi(kiv::Frame& frame) {
    G(mystery_trigger).set(2, G(mystery_trigger)[2] - kiv::Value(1));
    Script(log, Painting(frame, 42));
}

// A travel to location `k` through the investigation of deck `deck`: only
// the marked location lets the next visit advance.
void Travel(kiv::Frame& frame, const Snapshot& s, int k, int deck) {
    Script(thing);
    G(location) = deck;
    Call(instance_destroy);
    Script(instance_create, 0, 0, kv_object::o_investigating);
    if (Ne(Self(my_progress), k)) G(mystery_timer) -= 1;
    G(mystery_trigger).set(4, G(mystery_trigger)[4] + kiv::Value(1));
    if (Gt(s.spacer, 2) && s.eimi) {
        if (Ne(G(eimi_location)[s.spacer], k)) LoseEimi(frame);
        else Script(log, Call(choose, Painting(frame, 47), Painting(frame, 46)));
    }
}

void Presses(kiv::Frame& frame, const Snapshot& s) {
    if (Pressed(frame, "mansion")) Travel(frame, s, Mansion, 6);
    if (Pressed(frame, "forest")) Travel(frame, s, Forest, 5);
    if (Pressed(frame, "dark")) Travel(frame, s, Dark, 6);
    if (Pressed(frame, "peek")) {
        Script(thing);
        Script(instance_create, 0, 0, kv_object::o_curtain);
        Self(tab) = Str("peek");
        if (s.eimi) LoseEimi(frame);
    }
    if (Pressed(frame, "shed")) {
        Script(thing);
        G(mystery_trigger).set(3, true);
        Call(instance_destroy);
        Script(instance_create, 0, 0, kv_object::evt_q11_workshed);
        G(mystery_trigger).set(4, G(mystery_trigger)[4] + kiv::Value(1));
        if (Gt(s.spacer, 2) && s.eimi) LoseEimi(frame);
        G(mystery_timer) -= 1;
    }
    if (Pressed(frame, "painter")) {
        if (Ne(G(mystery_timer), 6)) {
            Travel(frame, s, Painter, 6);
        } else {
            // The painter at the sixth visit skips ahead to the last one.
            Script(thing);
            G(location) = 6;
            Call(instance_destroy);
            Script(instance_create, 0, 0, kv_object::o_investigating);
            G(mystery_trigger).set(4, G(mystery_trigger)[4] + kiv::Value(1));
            G(mystery_timer) = 10;
        }
    }
}

void PeekView(kiv::Frame& frame) {
    Line(30); kiv::Value p = 0, q = 0;
              if (Gt(Self(mouse_x), 349) && Lt(Self(mouse_x), 512)) {
                  p = (Self(mouse_x) - kiv::Value(430)) / kiv::Value(4);
                  q = (Self(mouse_x) - kiv::Value(430)) / kiv::Value(3);
              }
    Line(31); Call(draw_sprite, 218, 10, kiv::Value(40) + p, 0);
              Call(draw_sprite, 218, 11, kiv::Value(40) + p, 0);
              Call(draw_sprite, 218, 13, q, 0);
              Call(draw_sprite, 218, 14, p, 0);
              Call(draw_sprite, 218, 12, 0, 0);
    Line(32); Script(text_init, 4, 16777215, 1, 0);
              // The title is drawn bold, twice a pixel apart, in the body
              // font's spaced twin, where the copy keeps the letters apart.
              kv_text::Bold(frame, [&] {
                  Script(draw_text_hext, 430, 21, Painting(frame, 33), Self(sep), 150);
                  if (!(Eq(G(language), 1) || Eq(G(language), 2) || Eq(G(language), 3) || Eq(G(language), 4)))
                      Script(draw_text_hext, 431, 21, Painting(frame, 33), Self(sep), 150);
              });
    Line(33); Script(text_init, 2, 16777215, 1, 0);
              Script(draw_text_hext, 430, 55, Painting(frame, 34), Self(sep), 150);
    Line(34); Script(clickable, 488, 264, 509, 285, Str("bback"));
              if (Pressed(frame, "bback")) {
                  Script(thing);
                  Self(tab) = Str("main");
              }
}

}  // namespace

KIV_EVENT(q011_map, Create_0) {
    Line(1); Script(click_init);
             Self(thing_pressed) = Str("");
             Self(sinus) = 0;
    Line(2); const kiv::Value spacer = G(mystery_trigger)[4];
             const kiv::Value itinerary = G(eimi_location);
             const bool eimi = Gt(G(mystery_trigger)[2], 0);
    Line(3); if (Eq(spacer, 14)) {
                 G(mystery_end_choice) = 2;
                 Call(instance_destroy);
                 Script(instance_create, 0, 0, kv_object::q011_painting_END);
             }
    Line(4); for (int k = 0; k < 6; ++k) Self(allow).set(k, false);
    Line(5); Self(rainlist) = Call(ds_list_create);
             Self(winddirection) = Call(random, 360);
             Self(windspeed) = 0;
             Self(length) = 2;
             Self(edge) = 0;
             Self(rain_active) = false;
             Self(alarm).set(1, 5);
             Self(max_raindrops) = 500;
    Line(6); Self(tab) = Str("main");
             Self(ttxt_teraz) = 0;
    Line(7); kv_rain::Fill(frame, 288);
    // Where no row of the table matches (the sixth visit while Eimi is shown
    // but away from the painter, or a visit number the moves never make),
    // the screen still needs its pages: the sixth visit with Eimi stands in.
    Line(8); const kiv::Value at = itinerary[spacer.int32()];
             const kiv::Value visit = G(mystery_timer);
             const Visit* row = &kSixthWithEimi;
             if (Eq(visit, 1)) row = &kFirst;
             if (Eq(visit, 2)) row = &kSecond;
             if (Eq(visit, 3) && Eq(spacer, 3)) row = &kThirdFollowed;
             if (Eq(visit, 3) && Ne(spacer, 3)) row = &kThird;
             if (Eq(visit, 4)) row = &kFourth;
             if (Eq(visit, 5)) row = &kFifth;
             if (Eq(visit, 6) && eimi && Eq(at, 5)) row = &kSixthWithEimi;
             if (Eq(visit, 7)) row = &kSeventh;
             if (Eq(visit, 8)) row = &kEighth;
             if (Eq(visit, 6) && !eimi) row = &kSixthAlone;
             if (Gt(visit, 10)) row = &kLast;
             Take(frame, *row, at);
    Line(9); Call(show_debug_message, Str("timer: ") + Call(string, G(mystery_timer)));
             Call(show_debug_message, Str("spacer: ") + Call(string, G(mystery_trigger)[4]) + Str("/EIMI is at ") +
                                          Call(string, G(eimi_location)[G(mystery_trigger)[4]]));
    // A map that closed the mystery at once went before its rain was made.
    Line(10); if (Eq(spacer, 14)) kv_rain::Free(frame);
}

KIV_EVENT(q011_map, Alarm_1) {
    Line(1); Self(rain_active) = G(rain_trigger);
}

KIV_EVENT(q011_map, Step_0) {
    Line(1); Script(click_load);
    Line(2); Self(sinus) += 0.05;
}

// The rain goes with the map.
KIV_EVENT(q011_map, Destroy_0) {
    Line(1); kv_rain::Free(frame);
}

KIV_EVENT(q011_map, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
    Script(palette_basic);
    Line(1); if (Eq(Self(tab), Str("main"))) {
    Line(2);     Snapshot s;
                 for (int k = 0; k < 6; ++k) s.allow[k] = Self(allow)[k].truth();
                 s.shed = G(mystery_trigger)[3];
                 s.spacer = G(mystery_trigger)[4];
                 s.eimi = Gt(G(mystery_trigger)[2], 0);
    Line(3);     Call(draw_sprite, 218, 0, 0, 0);
    Line(4);     Script(draw_wavy, 0, 0, 218, 1, 1, 0.05, Self(sinus));
    Line(5);     if (Self(rain_active).truth()) Script(scrRain);
    Line(6);     Call(draw_sprite, 218, 2, 0, 0);
    Line(7);     Script(text_init, 7, 0, 0, 0);
                 Script(draw_text_zel, 37, 11, Painting(frame, 41), 0, 2, 0);
    Line(8);     const bool map = Scene(frame, s);
    Line(9);     if (Pressed(frame, "forward")) {
                     Script(thing);
                     Self(ttxt_teraz) += 1;
                     Script(instance_create, 0, 0, kv_object::o_curtain_event);
                 }
    Line(10);    kiv::Value x = 414;
                 if (Eq(G(language), 1)) {
                     Script(text_init, 2, 16777215, 0, 0);
                     x = 323;
                 } else {
                     Script(text_init, 4, 16777215, 1, 0);
                 }
    Line(11);    kiv::Value y = Eq(Self(talk), 3) ? 157 : 198;
                 Script(draw_text_hext, x, y, Call(string_hash_to_newline, Self(ttxt)[Self(ttxt_teraz).get()]), Self(sep), 185);
    Line(12);    if (map) {
                     Locations(frame, s);
                     Presses(frame, s);
                 }
    Line(13);    Call(draw_sprite, 261, 0, 0, 288);
                 Call(draw_sprite_ext, 100, 0, 322, 4, 1, 1, 0, 16777215, 1);
             }
    Line(14); if (Eq(Self(tab), Str("peek"))) PeekView(frame);
}
