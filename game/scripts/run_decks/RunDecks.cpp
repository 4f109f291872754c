// The helpers the run's deck builders share; see RunDecks.h.
#include "RunDecks.h"

namespace run_decks {

bool PackOn([[maybe_unused]] kiv::Frame& frame, int32_t k) { return kiv::Eq(G(additional_pack)[k], true); }

bool FullGame([[maybe_unused]] kiv::Frame& frame) { return kiv::Eq(G(vekdemo), 0); }

bool DemoEdition([[maybe_unused]] kiv::Frame& frame) { return kiv::Eq(G(vekdemo), 1); }

bool Holds(kiv::Frame& frame, const Entry& entry) {
    switch (entry.when) {
        case When::Always: return true;
        case When::Pack: return PackOn(frame, entry.pack);
        case When::FullGame: return FullGame(frame);
        case When::FullGamePack: return FullGame(frame) && PackOn(frame, entry.pack);
        case When::Demo: return DemoEdition(frame);
    }
    return false;
}

kiv::Value NewDeck(kiv::Frame& frame, const VariableRef& deck) {
    kiv::Value list = Call(ds_list_create);
    Mine(frame, deck) = list;
    return list;
}

void AddEntries(kiv::Frame& frame, const kiv::Value& deck, std::span<const Entry> entries) {
    for (const Entry& entry : entries)
        if (Holds(frame, entry)) Call(ds_list_add, deck, entry.card);
}

void Shuffle(kiv::Frame& frame, const kiv::Value& deck) { Call(ds_list_shuffle, deck); }

kiv::Value Size(kiv::Frame& frame, const kiv::Value& list) { return Call(ds_list_size, list); }

void SetCounters(kiv::Frame& frame, const VariableRef& deck, const VariableRef& current, const VariableRef& max) {
    Mine(frame, current) = 0;
    Mine(frame, max) = Size(frame, Mine(frame, deck)) - 1;
}

bool SelectorHolds([[maybe_unused]] kiv::Frame& frame, int selector) {
    // The portraits of the characters with a selector, in selector order
    // (the first two selectors go by difficulty; 159 and 311 are one).
    static constexpr int32_t kPortrait[kSelectorCount] = {0, 0, 307, 156, 157, 159, 152, 153, 158, 155, 154, 301, 151, 316};
    switch (selector) {
        case 0: return kiv::Eq(G(difficulty), 4);  // skeptic
        case 1: return kiv::Eq(G(difficulty), 3);  // harbringerofdoom
        case 5: return kiv::Eq(G(char_portrait), 159) || kiv::Eq(G(char_portrait), 311);
        default: return selector > 1 && selector < kSelectorCount && kiv::Eq(G(char_portrait), kPortrait[selector]);
    }
}

void AssembleLocation(kiv::Frame& frame, const Location& loc) {
    const int32_t at = loc.line;
    // The enemy countdown.
    Line(at + 1); Mine(frame, *loc.currentEnemies) = 0;
    Line(at + 2); Mine(frame, *loc.howoften) = Self(enemies_howoften) + Call(choose, -2, -1, 0, 1);
    // The two decks, the enemies' first.
    Line(at + 3); kiv::Value enemies = NewDeck(frame, *loc.enemies);
    Line(at + 4); kiv::Value deck = NewDeck(frame, *loc.deck);
    // The run's selector lists go into the event deck; the mod count is the
    // size of the last one merged.
    Line(at + 5); kiv::Value modCount = 0;
    for (int s = 0; s < kSelectorCount; ++s) {
        Line(at + 6); if (SelectorHolds(frame, s)) {
                          kiv::Value list = Global(*loc.selectorLists[s]);
        Line(at + 7);     Script(deck_compile_event, deck, list);
        Line(at + 8);     modCount = Size(frame, list);
                      }
    }
    // The built-in events, unless mod content alone is asked for and there is some.
    Line(at + 9); if (!loc.eventsFullGameOnly || FullGame(frame)) {
    Line(at + 10);    if (kiv::Eq(G(justmods), false) || kiv::Lt(Size(frame, Global(*loc.eventMods)) + modCount, 1)) {
    Line(at + 11);        AddEntries(frame, deck, loc.events);
                      }
                  }
    Line(at + 12); if (loc.eventsFullGameOnly && DemoEdition(frame)) AddEntries(frame, deck, loc.demoSet);
    Line(at + 13); Script(deck_compile_event, deck, Global(*loc.eventMods));
    // The built-in enemies, on the same terms by the enemy mod list alone.
    Line(at + 14); if (kiv::Eq(G(justmods), false) || kiv::Lt(Size(frame, Global(*loc.enemyMods)), 1)) {
    Line(at + 15);     AddEntries(frame, enemies, loc.enemyCards);
                   }
    Line(at + 16); Script(deck_compile_event, enemies, Global(*loc.enemyMods));
    // The counters, and the enemy deck's last shuffle.
    Line(at + 17); Mine(frame, *loc.current) = 0;
    Line(at + 18); Mine(frame, *loc.max) = Size(frame, deck) - 1;
    Line(at + 19); Mine(frame, *loc.maxEnemies) = Size(frame, enemies) - 1;
    Line(at + 20); Shuffle(frame, enemies);
}

}  // namespace run_decks
