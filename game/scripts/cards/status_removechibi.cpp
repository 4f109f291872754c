// status_removechibi(name, portrait): when the calling entry is the ally of
// that name, its portrait number leaves the ally row; the portraits behind
// it move up and the last slot is emptied.
#include "game/scripts/cards/Cards.h"

KIV_SCRIPT(status_removechibi) {
    Line(1); if (!Eq(Self(spell_name), Arg(0))) return result;
    Line(2); kv_cards::RemovePortrait(frame, Arg(1));
    return result;
}
