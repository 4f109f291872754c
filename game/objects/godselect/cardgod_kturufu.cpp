// cardgod_kturufu: the card of old god 7. Its Create is the shared card
// set-up with god 7's row, and the reason taken under the god starts at 0.
#include "game/scripts/godselect/OldGods.h"

KIV_EVENT(cardgod_kturufu, Create_0) {
    kv_oldgods::CardCreate(frame, 7);
    Line(10); G(kturufu_reason) = 0;
}
