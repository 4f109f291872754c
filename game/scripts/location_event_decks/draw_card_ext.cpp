// draw_card_ext(countdown, enemy_position, enemy_bound, enemy_deck,
// event_position, event_bound, event_deck): one card from two decks handed
// over as arguments: the enemy deck when the countdown has run out, the
// event deck otherwise, reshuffled and dealt from its start past its bound.
// It works on its own copies: nothing it computes is handed back, no doom
// is added and nothing is destroyed.
#include "game/kiv.h"

namespace {

// The entry at `position` of `deck`, or past `bound` the entry at 0 of the
// deck shuffled (the position's copy going back to 0).
kiv::Value EntryOf(kiv::Frame& frame, kiv::Value position, const kiv::Value& bound, const kiv::Value& deck,
                   const kiv::Value& reshuffled) {
    if (!Gt(position, bound)) return Call(ds_list_find_value, deck, position);
    position = 0;
    Call(ds_list_shuffle, deck);
    if (Eq(G(debug), 1)) Script(log, reshuffled);
    return Call(ds_list_find_value, deck, 0);
}

}  // namespace

KIV_SCRIPT(draw_card_ext) {
    Line(1); kiv::Value countdown = Arg(0);
             kiv::Value entry;
    Line(2); if (Lt(countdown, 1)) {
    Line(3);     countdown = Of(kv_object::overload, enemies_howoften) + Call(choose, -1, 1, 1);
    Line(4);     entry = EntryOf(frame, Arg(1), Arg(2), Arg(3), Str("Reshuffling enemy deck"));
             } else {
    Line(5);     entry = EntryOf(frame, Arg(4), Arg(5), Arg(6), Str("Reshuffling deck"));
             }
    Line(6); Script(instance_create, 0, 0, entry);
    return result;
}
