// newcard_curse(card): gives the player the curse of a card object, as an
// injury is given: its entry is marked as an injury, its line reads as a
// new status's.
#include "game/scripts/cards/Cards.h"

KIV_SCRIPT(newcard_curse) {
    kv_cards::GiveMarked(frame, Arg(0), kv_self::popup_newcard.id, 1);  // lines 1-7
    return result;
}
