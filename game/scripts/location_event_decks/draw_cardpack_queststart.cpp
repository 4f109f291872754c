// draw_cardpack_queststart(): the card-pack badge of a mystery's intro card:
// the base game, mods, the second pack and the demo's content; no hover.
#include "game/scripts/location_event_decks/Decks.h"

KIV_SCRIPT(draw_cardpack_queststart) {
    Line(1); kv_decks::DrawBadge(frame, {{{"zovar", 0}, {"mod", 5}, {"zozo vo vivezez", 1}, {"vek2018", 2}}, 264, 6, false, false, false, false, 0});
    return result;
}
