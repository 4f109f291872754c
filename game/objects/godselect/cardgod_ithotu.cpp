// cardgod_ithotu: the card of old god 2. Its Create is the shared card
// set-up with god 2's row; everything else is the parent card's.
#include "game/scripts/godselect/OldGods.h"

KIV_EVENT(cardgod_ithotu, Create_0) {
    kv_oldgods::CardCreate(frame, 2);
}
