// cardgod_gozu: the card of old god 4. Its Create is the shared card
// set-up with god 4's row; everything else is the parent card's.
#include "game/scripts/godselect/OldGods.h"

KIV_EVENT(cardgod_gozu, Create_0) {
    kv_oldgods::CardCreate(frame, 4);
}
