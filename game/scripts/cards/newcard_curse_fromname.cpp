// newcard_curse_fromname(name): gives the player a curse known only by its
// display name (a custom character's starting curse): a status entry with
// that name, marked as an injury, and a new status's log line, its mark
// straight after the name in every language.
#include "game/scripts/cards/Cards.h"

KIV_SCRIPT(newcard_curse_fromname) {
    using namespace kv_cards;
    Line(1); kiv::Value mark = ClosingMark(frame);
    Line(2); Self(a) = NewStatusEntry(frame, true);
    Line(3); Of(Self(a).get(), spell_name) = Arg(0);
    Line(4); Of(Self(a).get(), spell_type) = Str("injury");
    Line(5); Script(log, Caption(frame, kv_self::popup_newcard.id, 1) + Str(" ") + Of(Self(a).get(), spell_name).get() + mark);
    return result;
}
