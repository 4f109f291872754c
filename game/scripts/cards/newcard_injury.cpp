// newcard_injury(card): gives the player the injury of a card object: a
// temporary card names it, a status entry marked as an injury takes the
// name, the log says so, and the temporary card goes.
#include "game/scripts/cards/Cards.h"

KIV_SCRIPT(newcard_injury) {
    kv_cards::GiveMarked(frame, Arg(0), kv_self::popup_newinjury.id, 0);  // lines 1-7
    return result;
}
