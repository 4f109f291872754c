// translation_holidayevent(): the holiday cards' texts, literals that are the
// same in every language. Only the rot status's texts are built so far: its
// name and card text are rows with the English text in column 0, the rest
// plain texts; "ROT" is the name the status list and the hub know it by.
// The two holiday spells' and the holiday item's texts are left for their
// cards, and the console says so.
#include "game/kiv.h"

KIV_STANDIN(translation_holidayevent) {
    Line(1); kiv::Value name = Call(array_create, 1, Str("ROT"));
             Self(trnsl_holiday_rot).set(0, name);
    Line(2); kiv::Value text = Call(array_create, 1, Str("--MAJOR INJURY--\r\n\r\n\tweapon slot A can hold nothing"));
             Self(trnsl_holiday_rot).set(1, text);
    Line(3); Self(trnsl_holiday_rot).set(2, Str("'You stopped feeling your fingers a while ago'"));
    Line(4); Self(trnsl_holiday_rot).set(3, Str("A card for the season of decay."));
    Line(5); Self(trnsl_holiday_rot).set(4, Str("The ROT loosens your grip: you can hold nothing!"));
    Line(6); Call(show_debug_message, Str("translation_holidayevent: the holiday spell and item texts are not built yet"));
    return result;
}
