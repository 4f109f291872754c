// draw_cardpack(): the card-pack badge of open event cards: the base game,
// the second pack and the tutorial, with the base game's hover text in
// English.
#include "game/scripts/location_event_decks/Decks.h"

KIV_SCRIPT(draw_cardpack) {
    Line(1); kv_decks::DrawBadge(frame, {{{"zovar", 0}, {"zozo vo vivezez", 1}, {"tutorial", 3}}, 322, 4, true, false, true, true, 9});
    return result;
}
