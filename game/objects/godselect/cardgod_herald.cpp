// cardgod_herald: the card of old god 9. Its Create is the shared card
// set-up with god 9's row; everything else is the parent card's.
#include "game/scripts/godselect/OldGods.h"

KIV_EVENT(cardgod_herald, Create_0) {
    kv_oldgods::CardCreate(frame, 9);
}
