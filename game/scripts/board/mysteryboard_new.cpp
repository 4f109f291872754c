// mysteryboard_new(quest, name, slot): the chosen mystery starts: its quest
// object is made, the press acknowledged, the slot noted as the chosen one,
// the curtains started, the board ended and the name recorded in the first
// free place (999) of the run's started mysteries.
#include "game/kiv.h"

KIV_SCRIPT(mysteryboard_new) {
    Line(1); Script(instance_create, 0, 0, Arg(0));
    Line(2); Script(thing);
    Line(3); G(chosen_mystery) = Arg(2);
    Line(4); Script(curtain_combo);
    Line(5); Call(instance_destroy);
    Line(6); for (int k = 1; k <= 5; ++k)
                 if (Eq(G(lighthouse_mystery)[k], 999)) {
                     G(lighthouse_mystery).set(k, Arg(1));
                     break;
                 }
    return result;
}
