// debug_evt(card): opens the given event card at once and says so in the
// message log with the card's title.
#include "game/kiv.h"

KIV_SCRIPT(debug_evt) {
    Line(1); Self(aa) = Script(instance_create, 0, 0, Arg(0));
    Line(2); Script(log, Str("new event: ") + Call(string, Of(Self(aa), event_name)) + Str(""));
    return result;
}
