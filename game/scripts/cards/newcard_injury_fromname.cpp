// newcard_injury_fromname(name): gives the player an injury known only by its
// display name: a status entry with that name, marked as an injury, and its
// log line.
#include "game/scripts/cards/Cards.h"

KIV_SCRIPT(newcard_injury_fromname) {
    using namespace kv_cards;
    Line(1); kiv::Value mark = ClosingMark(frame);
    Line(3); Self(a) = NewStatusEntry(frame, true);
    Line(4); Of(Self(a).get(), spell_name) = Arg(0);
    Line(5); Of(Self(a).get(), spell_type) = Str("injury");
    Line(6); Script(log, Caption(frame, kv_self::popup_newinjury.id, 0) + Str(" ") + Of(Self(a).get(), spell_name).get() +
                         G(ouioui) + mark);
    return result;
}
