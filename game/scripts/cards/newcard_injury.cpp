// newcard_injury(card): gives the player the injury of a card object: a
// temporary card names it, a status entry marked as an injury takes the
// name, the log says so, and the temporary card goes.
#include "game/scripts/cards/Cards.h"

KIV_SCRIPT(newcard_injury) {
    using namespace kv_cards;
    Line(1); kiv::Value mark = ClosingMark(frame);
    Line(2); Self(zz) = Call(instance_create_depth, 500, 500, -2, Arg(0));
    Line(3); Self(a) = NewStatusEntry(frame, true);
    Line(4); Of(Self(a).get(), spell_name) = CardName(frame, Self(zz), kv_self::spell_name.id, Arg(0));
    Line(5); Of(Self(a).get(), spell_type) = Str("injury");
    Line(6); Script(log, Caption(frame, kv_self::popup_newinjury.id, 0) + Str(" ") + Of(Self(a).get(), spell_name).get() +
                         G(ouioui) + mark);
    Line(7); DestroyTemporary(frame);
    return result;
}
