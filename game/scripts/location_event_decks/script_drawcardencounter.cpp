// script_drawcardencounter(): after a draw has put the card `aa` on the
// table, logs one of five encounter phrases before its title, the fifth
// phrase alone, or (four times in nine) nothing.
#include "game/kiv.h"

KIV_SCRIPT(script_drawcardencounter) {
    Line(1); Self(temp_choice) = Call(choose, 0, 1, 2, 3, 4, 5, 6, 5, 6);
    Line(2); Self(temp_event) = Str("");
             for (int i = 0; i <= 4; ++i) {
                 if (Eq(Self(temp_choice), i)) {
                     // The phrases belong to a text table that may not be filled yet.
                     kiv::Value phrases = Of(kv_object::_transl, dec_misc).getOr(Str(""));
                     kiv::Value phrase = Call(is_array, phrases).truth() && Gt(Call(array_length, phrases), 10 + i) ? phrases[10 + i] : Str("");
                     Self(temp_event) = phrase + Str(" ");
                 }
             }
    Line(3); kiv::Value title = Of(Self(aa), event_name).getOr(Str(""));
             if (Lt(Self(temp_choice), 4) && Ne(title, Str(""))) Script(log, Self(temp_event) + title);
    Line(4); if (Eq(Self(temp_choice), 4)) Script(log, Self(temp_event));
    return result;
}
