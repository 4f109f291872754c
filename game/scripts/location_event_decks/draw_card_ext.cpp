// draw_card_ext(countdown, enemy_position, enemy_bound, enemy_deck,
// event_position, event_bound, event_deck): one card from two decks handed
// over as arguments: the enemy deck when the countdown has run out, the
// event deck otherwise, reshuffled and dealt from its start past its bound.
// It works on its own copies: nothing it computes is handed back, no doom
// is added and nothing is destroyed.
#include "game/kiv.h"

KIV_SCRIPT(draw_card_ext) {
    Line(1); kiv::Value countdown = Arg(0);
             kiv::Value entry;
    Line(2); if (Lt(countdown, 1)) {
    Line(3);     countdown = Of(kv_object::overload, enemies_howoften) + Call(choose, -1, 1, 1);
                 kiv::Value position = Arg(1);
    Line(4);     if (!Gt(position, Arg(2))) {
                     entry = Call(ds_list_find_value, Arg(3), position);
    Line(5);     } else {
                     position = 0;
                     Call(ds_list_shuffle, Arg(3));
                     if (Eq(G(debug), 1)) Script(log, Str("Reshuffling enemy deck"));
                     entry = Call(ds_list_find_value, Arg(3), 0);
                 }
             } else {
                 kiv::Value position = Arg(4);
    Line(6);     if (!Gt(position, Arg(5))) {
                     entry = Call(ds_list_find_value, Arg(6), position);
    Line(7);     } else {
                     position = 0;
                     Call(ds_list_shuffle, Arg(6));
                     if (Eq(G(debug), 1)) Script(log, Str("Reshuffling deck"));
                     entry = Call(ds_list_find_value, Arg(6), 0);
                 }
             }
    Line(8); Script(instance_create, 0, 0, entry);
    return result;
}
