// cardgod_ygothaeg: the card of old god 5. Its Create is the shared card
// set-up with god 5's row; everything else is the parent card's.
#include "game/scripts/godselect/OldGods.h"

KIV_EVENT(cardgod_ygothaeg, Create_0) {
    kv_oldgods::CardCreate(frame, 5);
}
