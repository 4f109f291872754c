// What the location draws share: the fields of one place's decks on the
// run-state object, and the creation of a deck entry.
#pragma once

#include "game/kiv.h"

namespace kv_decks {

// One town location's decks and counters on `overload`.
struct Place {
    int deck;
    const VariableRef& events;
    const VariableRef& enemies;
    const VariableRef& current;
    const VariableRef& current_enemies;
    const VariableRef& max;
    const VariableRef& max_enemies;
    const VariableRef& howoften;
};

// The place of a town deck number (1 to 7 and 9), or null.
const Place* TownPlace(const kiv::Value& deck);

// Whether `entry` can become a card: a text (a custom card's file name) or
// the index of an object. Anything else, such as the missing entry of an
// empty list, makes no card.
bool Drawable(kiv::Frame& frame, const kiv::Value& entry);

}  // namespace kv_decks
