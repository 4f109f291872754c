// What the starts, stage books and closing objects of the hospital, the
// crimson cape, the painting, the eels, the seaside, the nails and the ramen
// mysteries share: a display text by its array and entry, the common form
// of a start's Create, and the closers' page lists.
#pragma once

#include "game/kiv.h"
#include "game/scripts/mystery/Mystery.h"

namespace kv_mystery8_15 {

// `array`[k] of the text object; "" while its table has not filled it.
inline kiv::Value T(kiv::Frame& frame, const VariableRef& array, int k) {
    return kv_text::Transl(frame, array.id, k);
}

// The special place on the run-state object: the display name, the marker
// and deck key, the place picture, then the caption "#" and the name as it
// now stands, and the investigation picture.
inline void SpecialPlace(kiv::Frame& frame, const kiv::Value& name, int marker, int picture, int investigation) {
    kv_mystery::OverloadSet(frame, kv_self::special_location, 0, name);
    kv_mystery::OverloadSet(frame, kv_self::special_location, 1, marker);
    kv_mystery::OverloadSet(frame, kv_self::special_location, 2, picture);
    kv_mystery::OverloadSet(frame, kv_self::special_location, 3, Str("#") + Call(string, name));
    kv_mystery::OverloadSet(frame, kv_self::special_location, 4, investigation);
}

// The solution, the progress picture and the short name on the run-state object.
inline void Solution(kiv::Frame& frame, const kiv::Value& place, int card, int progress) {
    OfQuiet(kv_object::overload, quest_solution_place) = place;
    OfQuiet(kv_object::overload, quest_solution_card) = card;
    OfQuiet(kv_object::overload, quest_progress_image) = progress;
    OfQuiet(kv_object::overload, quest_short_name) = Self(quest_name);
}

// A closer's pages: `flavormax`[ending] the last page, then `flavor`[ending][p]
// from entry `first` + p of `array`, for `count` pages.
inline void Pages(kiv::Frame& frame, int ending, const VariableRef& array, int first, int count) {
    Self(flavormax).set(ending, count - 1);
    for (int p = 0; p < count; ++p) Self(flavor).set(ending, p, T(frame, array, first + p));
}

}  // namespace kv_mystery8_15
