#include "game/scripts/location_event_decks/Decks.h"

namespace kv_decks {

#define KV_PLACE(n, loc)                                                                              \
    Place{n, kv_self::loc##_deck, kv_self::loc##_deck_enemies, kv_self::currentcard_##loc,         \
          kv_self::currentcard_##loc##_enemies, kv_self::maxcard_##loc, kv_self::maxcard_##loc##_enemies, \
          kv_self::howoften_##loc##_enemies}

const Place* TownPlace(const kiv::Value& deck) {
    static const Place places[] = {
        KV_PLACE(1, downtown), KV_PLACE(2, school), KV_PLACE(3, hospital), KV_PLACE(4, seaside),
        KV_PLACE(5, forest),   KV_PLACE(6, manor),  KV_PLACE(7, village),  KV_PLACE(9, apartments),
    };
    for (const Place& p : places)
        if (kiv::Eq(deck, kiv::Value(p.deck))) return &p;
    return nullptr;
}

bool Drawable(kiv::Frame& frame, const kiv::Value& entry) {
    if (Call(is_string, entry).truth()) return true;
    return Call(is_real, entry).truth() && Call(object_exists, entry).truth();
}

}  // namespace kv_decks
