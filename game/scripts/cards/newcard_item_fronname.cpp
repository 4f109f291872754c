// newcard_item_fronname(name): gives the player an item known only by its
// display name: an item entry with that name, and its log line.
#include "game/scripts/cards/Cards.h"

KIV_SCRIPT(newcard_item_fronname) {
    using namespace kv_cards;
    Line(1); kiv::Value mark = ClosingMark(frame);
    Line(3); Self(a) = NewItemEntry(frame);
    Line(4); Of(Self(a).get(), spell_name) = Arg(0);
    Line(6); Script(log, Caption(frame, kv_self::popup_newcard.id, 0) + Str(" ") + Of(Self(a).get(), spell_name).get() +
                         G(ouioui) + mark);
    return result;
}
