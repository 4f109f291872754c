// What the location draws share: the fields of one place's decks on the
// run-state object, and the creation of a deck entry.
#pragma once

#include <initializer_list>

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

// Whether `entry` can be dealt now: drawable, and in play not an object
// whose own events are all still unwritten (such a card is reported, not
// made, and the deck's caller deals in its stead).
bool Dealable(kiv::Frame& frame, const kiv::Value& entry);

// The card that ends the running mystery once its stages have run their
// length (the stage counter on `overload` equal to the stage count, both
// numbers): the mystery's solution card, as the last stage's "end" on the
// map opens it. -1 while the mystery goes on, when no mystery runs, or when
// its solution card is no object (or, in play, one not built yet).
int32_t MysteryEndCard(kiv::Frame& frame);

}  // namespace kv_decks

namespace kv_decks {

// A card-pack badge: which frame of sprite 100 each pack key shows, where
// the badge stands, and the hover text's box.
struct Badge {
    struct Key {
        const char* pack;
        int frame;
    };
    std::initializer_list<Key> keys;
    int x, y;
    bool slides;   // y follows the card's slide-in offset `hh`
    bool fades;    // the colour blends from black to white with `alfa`
    bool hover;    // a hover box at (x, y) 24 pixels square, with its text
    bool english;  // the hover shows only in English
    int pointer;   // the hover text's distance right of the pointer
};

// Draws the calling card's badge; with a hover box, the text style and,
// while the badge is pointed at, the pack's hover text.
void DrawBadge(kiv::Frame& frame, const Badge& badge);

}  // namespace kv_decks
