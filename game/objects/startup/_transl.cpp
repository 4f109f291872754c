// _transl: the text object. Fills every display text on creation and once
// more a step later, rolls the number some texts quote, and runs the text
// highlight that the Z key switches on.
#include "game/kiv.h"

KIV_EVENT(_transl, Create_0) {
    Line(1); G(ammo) = 0;
    Line(2); G(cigarettes) = 0;
    Line(3); G(premystery_value).set(0, Call(irandom, 40) + 413);
    Line(4); Script(translation_god);
    Line(5); Self(alarm).set(2, 1);
    Line(6); Self(text_highlight) = 0;
    Line(7); Self(highlight_step) = 0;
    Line(8); Self(alarm).set(0, 5);
}

KIV_EVENT(_transl, Alarm_0) {
    Line(1); if (Eq(Self(highlight_step), 0)) Self(highlight_step) = 1;
             else if (Eq(Self(highlight_step), 1)) Self(highlight_step) = 2;
             else if (Eq(Self(highlight_step), 2)) Self(highlight_step) = 3;
             else Self(highlight_step) = 0;
    Line(2); Self(alarm).set(0, 5);
}

KIV_EVENT(_transl, Alarm_1) {
    Line(1); Self(text_highlight) = 0;
}

KIV_EVENT(_transl, Alarm_2) {
    Line(1); G(premystery_value).set(0, Call(irandom, 40) + 413);
    Line(2); Script(translation_god);
}

KIV_EVENT(_transl, KeyPress_90) {
    Line(1); Self(text_highlight) = 1;
    Line(2); Self(alarm).set(1, 30);
}
