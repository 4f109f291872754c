// event_step(): a card's per-step animation and click gate: the wobble
// phase, the slide-in of 32 pixels a step, the typing of 64 characters a
// step, the fading distortion, and `can_click` only while the card is fully
// in, not dying, fully shown and the event layer is the active one.
#include "game/kiv.h"

KIV_SCRIPT(event_step) {
    Line(1); Self(sinus) += 0.01;
    Line(2); if (Gt(Self(hh), 0) && Eq(Self(mov), 0)) Self(hh) -= 32;
    Line(3); Self(characters) += 64;
    Line(4); if (Gt(Self(freq), 0)) {
                 Self(freq) -= 0.02;
                 Self(amp_mix) += 0.02;
             }
    Line(5); Self(can_click) = Eq(Self(hh), 0) && Eq(Self(death), 0) && Eq(Self(alfa), 1) && Eq(G(warstwa), 1);
    return result;
}
