// The run's decks: what a deck of a run is, and the helpers its builders share.
//
// Every deck lives on the run-state object `overload` as an instance
// variable holding a list (a ds_list index). Its builder runs with that
// instance as self, assigns a new list to the variable and never destroys
// the list the variable held before.
//
// An entry is one of two kinds, which readers tell apart by type:
//   - a number: the object index of a built-in card (`evt_`, `nenm_`, `itm_`,
//     `spl_`, `stat_`, `treat_`, `upg_` objects);
//   - a string: the file name of a mod card, copied from a mod list.
//
// A dealt deck keeps counters beside it:
//   - `currentcard_<deck>`: the position dealt next; 0 when built;
//   - `maxcard_<deck>`: the last position dealt before a reshuffle; size − 1
//     when built (−1 for an empty deck), except where a deck sits cards out
//     (the lighthouse, the otherworld and the shared special counter);
//   - `howoften_<loc>_enemies` (a location's enemy deck): the draws left at
//     the location before its next enemy card.
// Readers keep 0 <= currentcard <= maxcard + 1: they deal the entry at
// `currentcard`, add 1, and once past `maxcard` shuffle the deck and start
// again at 0. Code that appends to a dealt deck later raises its `maxcard`
// by as many entries.
//
// A pool deck (shop stock, minor decks, cassettes, perks) has no counters:
// its readers shuffle it before every draw and take entry 0, so the order
// its builder adds in does not matter to them.
//
// Random draws are behaviour: every shuffle and choice draws on the runner's
// one generator, and a seed repeats a run's decks only while each builder
// draws in its fixed order and number. The helpers here draw nothing except
// where their names say so (Shuffle).
#pragma once

#include <cstdint>
#include <span>

#include "game/kiv.h"

namespace run_decks {

// When a table entry goes into its deck.
enum class When : uint8_t {
    Always,        // no condition
    Pack,          // content pack `pack` is on
    FullGame,      // the full game (`vekdemo` is 0)
    FullGamePack,  // the full game and content pack `pack` is on
    Demo,          // the trade-show demo edition (`vekdemo` is 1)
};

// One row of a deck table: a card object and the condition it is added under.
struct Entry {
    int32_t card = 0;
    When when = When::Always;
    int32_t pack = 0;
};
constexpr Entry Card(int32_t card) { return {card, When::Always, 0}; }
constexpr Entry PackCard(int32_t pack, int32_t card) { return {card, When::Pack, pack}; }
constexpr Entry FullGameCard(int32_t card) { return {card, When::FullGame, 0}; }
constexpr Entry FullGamePackCard(int32_t pack, int32_t card) { return {card, When::FullGamePack, pack}; }
constexpr Entry DemoCard(int32_t card) { return {card, When::Demo, 0}; }

// Content pack k is on: `additional_pack[k]` equals true. Reading it when the
// global is no array, or past its end, is the runtime's array error.
bool PackOn(kiv::Frame& frame, int32_t k);
// `vekdemo` equals 0 / equals 1 (each its own test: other values are neither).
bool FullGame(kiv::Frame& frame);
bool DemoEdition(kiv::Frame& frame);
// The row's condition holds.
bool Holds(kiv::Frame& frame, const Entry& entry);

// A variable of self (an instance variable of the run-state object) and a
// global, by their records.
inline kiv::Var Mine(kiv::Frame& frame, const VariableRef& ref) { return kiv::Var(frame.self, ref.id); }
inline kiv::Var Global(const VariableRef& ref) { return kiv::Var(g_GlobalObject, ref.id); }

// self.`deck` <- a new empty list; returns the list.
kiv::Value NewDeck(kiv::Frame& frame, const VariableRef& deck);
// Appends, in table order, each entry whose condition holds.
void AddEntries(kiv::Frame& frame, const kiv::Value& deck, std::span<const Entry> entries);
// Shuffles a list: 8 x size swaps, two draws each.
void Shuffle(kiv::Frame& frame, const kiv::Value& deck);
// The size of a list.
kiv::Value Size(kiv::Frame& frame, const kiv::Value& list);
// `current` <- 0 and `max` <- size of `deck` - 1, all variables of self.
void SetCounters(kiv::Frame& frame, const VariableRef& deck, const VariableRef& current, const VariableRef& max);

// The fourteen selectors that add one extra mod list per place to a run:
// two by difficulty, then twelve by the chosen character's portrait, tested
// in this order.
constexpr int kSelectorCount = 14;
bool SelectorHolds(kiv::Frame& frame, int selector);

// One town location's decks: its variables on the run-state object, its mod
// lists (globals), its tables, and where it departs from the common steps.
struct Location {
    int32_t line;  // the first line of the location's section
    const VariableRef* deck;
    const VariableRef* enemies;
    const VariableRef* current;
    const VariableRef* max;
    const VariableRef* currentEnemies;
    const VariableRef* maxEnemies;
    const VariableRef* howoften;
    const VariableRef* eventMods;
    const VariableRef* enemyMods;
    const VariableRef* selectorLists[kSelectorCount];  // in selector order
    std::span<const Entry> events;
    std::span<const Entry> enemyCards;
    // The built-in events come in only in the full game; the demo edition
    // gets `demoSet` in their place, whatever the mod options say.
    bool eventsFullGameOnly = false;
    std::span<const Entry> demoSet = {};
};

// Builds one location's event and enemy decks with their counters, in eight
// steps: the enemy countdown (one choice), the two lists, the selector lists
// (one shuffle each), the built-in events, the event mod list (one shuffle),
// the built-in enemies, the enemy mod list (one shuffle), the counters and a
// last shuffle of the enemy deck.
void AssembleLocation(kiv::Frame& frame, const Location& location);

}  // namespace run_decks
