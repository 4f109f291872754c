// sanity_cost(cost): pays for a cast: one free cast when the player has one
// left, else (cost + the arcane town status) in reason, or that plus one in
// doom under the old god who takes doom for spells. Nothing refuses a cost
// the player cannot afford.
#include "game/kiv.h"

KIV_SCRIPT(sanity_cost) {
    Line(1); kiv::Value c = Arg(0) + G(townstatus_arcane).get();
    Line(2); if (Gt(G(free_spell), 0)) {
                 G(free_spell) -= 1;
                 return result;
             }
    Line(3); if (Eq(G(chosen_god), 3)) {
                 Script(doom_add, c + kiv::Value(1));
             } else {
    Line(4);     Script(event_reason_loss, c);
             }
    return result;
}
