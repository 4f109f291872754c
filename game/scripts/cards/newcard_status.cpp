// newcard_status(card): gives the player the status of a card object: a
// temporary card names it, a status entry takes the name, the log says so,
// and the temporary card goes.
#include "game/scripts/cards/Cards.h"

KIV_SCRIPT(newcard_status) {
    using namespace kv_cards;
    Line(1); kiv::Value mark = ClosingMark(frame);
    Line(2); Self(zz) = Script(instance_create, 500, 500, Arg(0));
    Line(3); Self(a) = NewStatusEntry(frame, false);
    Line(4); Of(Self(a).get(), spell_name) = CardName(frame, Self(zz), kv_self::spell_name.id, Arg(0));
    Line(6); Script(log, Caption(frame, kv_self::popup_newcard.id, 1) + Str(" ") + Of(Self(a).get(), spell_name).get() +
                         G(ouioui) + mark);
    Line(7); DestroyTemporary(frame);
    return result;
}
