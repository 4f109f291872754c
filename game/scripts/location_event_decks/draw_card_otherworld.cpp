// draw_card_otherworld(): the next card of the otherworld. The press is
// acknowledged and the calling card goes at once; the otherworld's own enemy
// countdown decides between its enemy deck and its event deck, each dealt in
// order and reshuffled past its bound. Every otherworld draw costs one doom.
// An entry that is no card (an empty deck) creates nothing.
#include "game/scripts/location_event_decks/Decks.h"

namespace {

// Creates the entry at `position` of `list` when it is a card.
void Create(kiv::Frame& frame, const kiv::Value& list, const kiv::Value& position) {
    kiv::Value entry = Call(ds_list_find_value, list, position);
    if (Call(is_real, entry).truth() && Call(object_exists, entry).truth()) Script(instance_create, 0, 0, entry);
    else Call(show_debug_message, Str("otherworld deck: no card to deal"));
}

}  // namespace

KIV_SCRIPT(draw_card_otherworld) {
    Line(1); Script(thing);
    Line(2); Call(instance_destroy);
    Line(3); kiv::TargetVar countdown(kv_object::overload, kv_self::howoften_otherworld_enemies.id);
             countdown -= 1;
    Line(4); if (Lt(countdown, 1)) {
    Line(5);     countdown = Of(kv_object::overload, enemies_howoften) + Call(choose, -1, 1, 1);
                 kiv::TargetVar current(kv_object::overload, kv_self::currentcard_otherworld_enemies.id);
                 kiv::Value list = Of(kv_object::overload, otherworld_deck_enemies);
    Line(6);     if (!Gt(current, Of(kv_object::overload, maxcard_otherworld_enemies))) {
                     Create(frame, list, current.get());
    Line(7);     } else {
                     current = 0;
                     Call(ds_list_shuffle, list);
                     if (Eq(G(debug), 1)) Script(log, Str("Reshuffling enemy deck"));
                     Create(frame, list, 0);
                 }
    Line(8);     current += 1;
             } else {
                 kiv::TargetVar current(kv_object::overload, kv_self::currentcard_otherworld.id);
                 kiv::Value max = Of(kv_object::overload, maxcard_otherworld);
                 kiv::Value list = Of(kv_object::overload, otherworld_deck);
    Line(9);     if (!Gt(current, max)) {
                     Create(frame, list, current.get());
                     if (Eq(G(debug), 1)) Script(log, Str("new card prepared"));
                     if (Eq(G(debug), 1)) Script(log, Call(string, current.get()) + Str(": /") + Call(string, max));
    Line(10);    } else {
                     current = 0;
                     Call(ds_list_shuffle, list);
                     if (Eq(G(debug), 1)) Script(log, Str("Reshuffling deck"));
                     Create(frame, list, 0);
                 }
    Line(11);    current += 1;
             }
    Line(12); Script(doom_add, 1);
    return result;
}
