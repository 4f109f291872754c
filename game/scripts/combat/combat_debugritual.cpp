// combat_debugritual(): in debug mode, a readout of the fight's ritual state
// (on the spiritual tab) and of its damage bonus and patient flag.
#include "game/kiv.h"

KIV_SCRIPT(combat_debugritual) {
    Line(1); if (Eq(G(debug), 1) && Eq(Self(style), 3)) {
                 Script(text_init, 4, 0, 0, 0);
                 kiv::Value text = Str("ritual 1 0") + Call(string, G(ritual)[1][0]) + Str("\r\n\tritual 0 0") +
                                   Call(string, G(ritual)[0][0]);
                 static const char* const labels[] = {"\r\n\tritual 0 1", "\r\n\tritual 0 2", "\r\n\tritual 0 3",
                                                      "\r\n\tritual 0 4", "\r\n\tritual 0 5"};
                 for (int k = 1; k <= 5; ++k)
                     text = text + kiv::Value(labels[k - 1]) + Call(string, G(ritual)[0][k]) + Str("/") +
                            Call(string, Self(temp_ritual)[k]);
                 Script(draw_text_zel, 40, 40, text, 1);
             }
    Line(2); if (Eq(G(debug), 1)) {
                 Script(text_init, 2, 16777215, 0, 0);
                 Script(draw_text_zel, 60, 60,
                        Str("extra_damage[0] ") + Call(string, Self(extra_damage)[0]) + Str("\r\n\tpatient killed ") +
                            Call(string, Self(patient_killed)),
                        1);
             }
    return result;
}
