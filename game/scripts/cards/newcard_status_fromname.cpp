// newcard_status_fromname(name): gives the player a status known only by its
// display name: a status entry with that name, and its log line.
#include "game/scripts/cards/Cards.h"

KIV_SCRIPT(newcard_status_fromname) {
    using namespace kv_cards;
    Line(1); kiv::Value mark = ClosingMark(frame);
    Line(3); Self(a) = NewStatusEntry(frame, false);
    Line(4); Of(Self(a).get(), spell_name) = Arg(0);
    Line(6); Script(log, Caption(frame, kv_self::popup_newcard.id, 1) + Str(" ") + Of(Self(a).get(), spell_name).get() +
                         G(ouioui) + mark);
    return result;
}
