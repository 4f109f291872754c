// What the town map's screens share: the places of the mini-map with their
// boxes, the old god's gaze patterns, the mystery's flags read safely, and
// the common steps of the location actions.
#pragma once

#include "game/kiv.h"
#include "game/scripts/text/TranslText.h"
#include "game/scripts/town/TownTexts.h"

namespace kv_map {

// A place button of the mini-map: its place number, its box, the point its
// icons are drawn at (the corner plus one) and the target marker's point
// (-1: none).
struct Spot {
    int place;
    int x1, y1, x2, y2;
    int iconX, iconY;
    int markX, markY;
};
inline constexpr Spot kSpots[] = {
    {0, 309, 170, 328, 189, -1, -1, -1, -1},   {1, 330, 170, 349, 189, 331, 171, 325, 165},
    {2, 309, 191, 328, 210, 310, 192, 304, 186}, {3, 330, 191, 349, 210, 331, 192, 325, 185},
    {4, 309, 212, 328, 231, 310, 213, 304, 206}, {5, 330, 212, 349, 231, 331, 213, 325, 206},
    {6, 309, 233, 328, 252, 310, 234, 304, 227}, {7, 330, 233, 349, 252, 331, 234, 325, 227},
    {9, 352, 170, 369, 189, 353, 171, 346, 165},
};
// The special place (10): its button and icon point, its target marker.
inline constexpr Spot kSpecial = {10, 352, 192, 369, 209, 352, 192, 346, 185};

inline const Spot* SpotOf(int place) {
    for (const Spot& s : kSpots)
        if (s.place == place) return &s;
    return place == 10 ? &kSpecial : nullptr;
}

// The places each gaze value marks, in the order the marks are drawn; 8
// (and 0) marks none.
struct Gaze {
    int count;
    int places[3];
};
inline constexpr Gaze kGaze[9] = {{0, {}},         {3, {1, 5, 6}}, {3, {9, 2, 7}}, {3, {3, 5, 7}}, {3, {1, 6, 3}},
                                  {3, {2, 4, 9}}, {2, {5, 2}},    {2, {3, 6}},    {0, {}}};
// The gaze pattern of a value 1 to 8, or none for any other.
inline const Gaze* GazeOf(const kiv::Value& gaze) {
    for (int g = 1; g <= 8; ++g)
        if (Eq(gaze, g)) return &kGaze[g];
    return nullptr;
}
inline bool GazeCovers(const kiv::Value& gaze, const kiv::Value& place) {
    const Gaze* g = GazeOf(gaze);
    if (!g) return false;
    for (int i = 0; i < g->count; ++i)
        if (Eq(place, g->places[i])) return true;
    return false;
}
// The gaze marks (sprite 0 frame 161) on the buttons of the places the
// current gaze marks.
inline void GazeMarks(kiv::Frame& frame) {
    const Gaze* g = GazeOf(G(ygothaeg_gaze));
    if (!g) return;
    for (int i = 0; i < g->count; ++i) {
        const Spot* s = SpotOf(g->places[i]);
        Call(draw_sprite, 0, 161, s->iconX, s->iconY);
    }
}

// Element k of the mystery's flags; a flag array that is missing or too
// short reads as 0 there (a mystery set up by an older start may hold fewer
// than seven).
inline kiv::Value Trigger(kiv::Frame& frame, int k) {
    kiv::Value flags = G(mystery_trigger);
    if (!Call(is_array, flags).truth() || !Gt(Call(array_length, flags), k)) return kiv::Value(0);
    return flags[k];
}

inline bool Over(kiv::Frame& frame, int x1, int y1, int x2, int y2) {
    return Script(check_mousehover, x1, y1, x2, y2).truth();
}

// Element i of an array value, i given as a value.
inline kiv::Value At(const kiv::Value& a, const kiv::Value& i) { return a[i.int32()]; }

// A field of the run-state object.
#define KV_OVERLOAD(name) Of(kv_object::overload, name)

// Texts of the text object's arrays, read from their grid rows until the
// text table has filled them.
inline kiv::Value MapText(kiv::Frame& frame, int k) {
    return kv_town::Transl(frame, kv_self::trnsl_add_map, k, 195 + k, G(LOC_add));
}
inline kiv::Value CityText(kiv::Frame& frame, int k) {
    return kv_town::Transl(frame, kv_self::trnsl_add_city, k, 219 + k, G(LOC_add));
}
inline kiv::Value ShopText(kiv::Frame& frame, int k) {
    return kv_town::Transl(frame, kv_self::transl_shops, k, 105 + k, G(LOC_add));
}

// The old god's texts: element k stands for row 106 + k of the home grid
// (the gaze's texts 0 to 7, its message in the log 9).
inline kiv::Value GodText(kiv::Frame& frame, int k) {
    return kv_town::Transl(frame, kv_self::oldgod_mytext, k, 106 + k, G(LOC_home));
}

}  // namespace kv_map

namespace kv_map {

// One search of a grid cell (the travel scripts of the three grid
// mysteries): the press of cell `name` at (row, column) rolls on the
// countdown `mystery_trigger[element]`; a roll of 0 while the countdown is
// below `threshold` finds the solution card, any other search sends the
// player to an ordinary card of place `place`, uses the cell up and lowers
// the countdown. Either way the map closes.
struct Search {
    int element, threshold, place;
};
inline void SearchCell(kiv::Frame& frame, const Search& s) {
    Line(1); if (!Eq(Self(thing_pressed), Arg(0))) return;
    Line(2); Script(thing);
    // A side quest's prize can lower the countdown past 0; the roll is
    // made on 0 then, so the last cell still ends the stage.
    Line(3); kiv::Value n = G(mystery_trigger)[s.element];
             Self(chance) = Call(irandom, Lt(n, 0) ? kiv::Value(0) : n);
    Line(4); if (Eq(Self(chance), 0) && Lt(n, s.threshold)) {
                 Script(thing);
                 Call(instance_destroy);
                 G(location) = s.place;
                 G(investigation).set(0, KV_OVERLOAD(quest_solution_card));
                 Script(instance_create, 0, 0, kv_object::o_investigating_ext);
                 return;
             }
    Line(5); KV_OVERLOAD(event_teraz) = Call(choose, 4, 5, 6);
    Line(6); G(location) = s.place;
    Line(7); Script(instance_create, 0, 0, kv_object::o_investigating);
    Line(8); G(mystery_map).set(Arg(1).int32(), Arg(2).int32(), false);
    Line(9); G(mystery_trigger).set(s.element, G(mystery_trigger)[s.element] - kiv::Value(1));
    Line(10); Call(instance_destroy);
}

}  // namespace kv_map
