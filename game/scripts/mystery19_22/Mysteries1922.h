// What mysteries 19 to 22 share: their texts on the text object, their
// special place, and the one-press page turn of their two-page cards.
#pragma once

#include "game/scripts/mystery/Mystery.h"

namespace kv_m1922 {

constexpr int kWhite = 16777215;

// `_transl`.array[i], "" while the text table has not filled it.
inline kiv::Value T(kiv::Frame& frame, const VariableRef& array, int i) { return kv_text::Transl(frame, array.id, i); }

// The special place (map location 10): its name, its button's frame (the key
// of its deck), its picture's frame, and the name as the map writes places.
inline void SpecialPlace(kiv::Frame& frame, const kiv::Value& name, int button, int picture) {
    kv_mystery::OverloadSet(frame, kv_self::special_location, 0, name);
    kv_mystery::OverloadSet(frame, kv_self::special_location, 1, button);
    kv_mystery::OverloadSet(frame, kv_self::special_location, 2, picture);
    kiv::Value first = Of(kv_object::overload, special_location).get()[0];
    kv_mystery::OverloadSet(frame, kv_self::special_location, 3, Str("#") + Call(string, first));
}

// The solution's place, card and progress picture, and the short title
// (the start object's own `quest_name`).
inline void Solution(kiv::Frame& frame, const kiv::Value& place, const kiv::Value& card) {
    OfQuiet(kv_object::overload, quest_solution_place) = place;
    OfQuiet(kv_object::overload, quest_solution_card) = card;
    OfQuiet(kv_object::overload, quest_progress_image) = 217;
    OfQuiet(kv_object::overload, quest_short_name) = Self(quest_name);
}

// Page `p` of a card drawn by `endcard_draw`: picture, back, title, text and
// the first option's caption; the second option's caption is left empty.
inline void EndCardPage(kiv::Frame& frame, int p, int image, const kiv::Value& name, const kiv::Value& text,
                        const kiv::Value& caption) {
    Self(quest_image).set(p, image);
    Self(quest_back).set(p, 5);
    Self(quest_name).set(p, name);
    Self(quest_flavor).set(p, text);
    Self(quest_button).set(p, 1, caption);
    Self(quest_button).set(p, 2, Str(""));
}

}  // namespace kv_m1922
