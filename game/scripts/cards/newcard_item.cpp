// newcard_item(card): gives the player the item of a card object: a
// temporary card is made, the item entry takes the item's name from the
// object's first instance, the log says so (with no language spacing before
// the mark), and the temporary card goes.
#include "game/scripts/cards/Cards.h"

KIV_SCRIPT(newcard_item) {
    using namespace kv_cards;
    Line(1); kiv::Value mark = ClosingMark(frame);
    Line(2); Self(zz) = Script(instance_create, 500, 500, Arg(0));
    Line(3); Self(a) = NewItemEntry(frame);
    Line(4); Of(Self(a).get(), spell_name) = CardName(frame, Arg(0), kv_self::item_name.id, Arg(0));
    Line(6); Script(log, Caption(frame, kv_self::popup_newcard.id, 0) + Str(" ") + Of(Self(a).get(), spell_name).get() + mark);
    Line(7); DestroyTemporary(frame);
    return result;
}
