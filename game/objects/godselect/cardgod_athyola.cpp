// cardgod_athyola: the card of old god 3. Its Create is the shared card
// set-up with god 3's row, and a new run gets one random spell.
#include "game/scripts/godselect/OldGods.h"

KIV_EVENT(cardgod_athyola, Create_0) {
    kv_oldgods::CardCreate(frame, 3);
    Line(10); if (Eq(G(loading), false)) {
                  Script(newcard_spell);
                  Call(show_debug_message, Str("[debug]: during athyola summon end - global.loading = false"));
              } else {
                  Call(show_debug_message, Str("[debug]: during athyola summon end - global.loading = true"));
              }
}
