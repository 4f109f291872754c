// draw_card_otherworld(): the next card of the otherworld. The press is
// acknowledged and the calling card goes at once; the otherworld's own enemy
// countdown decides between its enemy deck and its event deck, each dealt in
// order and reshuffled past its bound. Every otherworld draw costs one doom.
// An entry that is no card (an empty deck) creates nothing.
#include "game/scripts/location_event_decks/Decks.h"

namespace {

// Creates the entry at `position` of `list` when it is a card.
void CreateEntry(kiv::Frame& frame, const kiv::Value& list, const kiv::Value& position) {
    kiv::Value entry = Call(ds_list_find_value, list, position);
    if (Call(is_real, entry).truth() && Call(object_exists, entry).truth()) Script(instance_create, 0, 0, entry);
    else Call(show_debug_message, Str("otherworld deck: no card to deal"));
}

// The entry at the deck's position, or past its bound the entry at 0 of the
// deck shuffled; the position then moves on. An event says in the debug
// log that it was prepared, and where.
void DealFrom(kiv::Frame& frame, const VariableRef& position, const VariableRef& bound, const VariableRef& deck,
              const kiv::Value& reshuffled, bool event) {
    kiv::TargetVar current(kv_object::overload, position.id);
    kiv::Value max = kiv::TargetVar(kv_object::overload, bound.id);
    kiv::Value list = kiv::TargetVar(kv_object::overload, deck.id);
    if (!Gt(current, max)) {
        CreateEntry(frame, list, current.get());
        if (event && Eq(G(debug), 1)) Script(log, Str("new card prepared"));
        if (event && Eq(G(debug), 1)) Script(log, Call(string, current.get()) + Str(": /") + Call(string, max));
    } else {
        current = 0;
        Call(ds_list_shuffle, list);
        if (Eq(G(debug), 1)) Script(log, reshuffled);
        CreateEntry(frame, list, 0);
    }
    current += 1;
}

}  // namespace

KIV_SCRIPT(draw_card_otherworld) {
    Line(1); Script(thing);
    Line(2); Call(instance_destroy);
    Line(3); kiv::TargetVar countdown(kv_object::overload, kv_self::howoften_otherworld_enemies.id);
             countdown -= 1;
    Line(4); if (Lt(countdown, 1)) {
    Line(5);     countdown = Of(kv_object::overload, enemies_howoften) + Call(choose, -1, 1, 1);
    Line(6);     DealFrom(frame, kv_self::currentcard_otherworld_enemies, kv_self::maxcard_otherworld_enemies,
                          kv_self::otherworld_deck_enemies, Str("Reshuffling enemy deck"), false);
             } else {
    Line(7);     DealFrom(frame, kv_self::currentcard_otherworld, kv_self::maxcard_otherworld, kv_self::otherworld_deck,
                          Str("Reshuffling deck"), true);
             }
    Line(8); Script(doom_add, 1);
    return result;
}
