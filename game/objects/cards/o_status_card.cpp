// The full cards' bases: o_status_card (a status, injury or curse card) and
// o_treatment (a treatment card) fade in, count the steps their faces time
// their reveal with and run down the press latch; o_status_card's wave
// phase moves too. A global press arms the latch of status cards and of
// o_card, the base that does nothing else.
#include "game/kiv.h"

KIV_EVENT(o_status_card, Create_0) {
    Line(1); Script(click_init);
    Line(2); Self(alfa) = 1;
}

KIV_EVENT(o_status_card, Step_0) {
    Line(1); Script(click_load);
    Line(2); if (Lt(Self(alfa), 1)) Self(alfa) += 0.05;
    Line(3); Self(fade) += 1;
    Line(4); Self(sinus) += 0.05;
}

KIV_EVENT(o_status_card, Mouse_53) {
    Line(1); Script(gamepad_click);
}

KIV_EVENT(o_treatment, Step_0) {
    Line(1); Script(click_load);
    Line(2); if (Lt(Self(alfa), 1)) Self(alfa) += 0.05;
    Line(3); Self(fade) += 1;
}

KIV_EVENT(o_card, Mouse_53) {
    Line(1); Script(gamepad_click);
}
