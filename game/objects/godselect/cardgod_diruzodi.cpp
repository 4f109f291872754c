// cardgod_diruzodi: the card of old god 1. Its Create is the shared card
// set-up with god 1's row; everything else is the parent card's.
#include "game/scripts/godselect/OldGods.h"

KIV_EVENT(cardgod_diruzodi, Create_0) {
    kv_oldgods::CardCreate(frame, 1);
}
