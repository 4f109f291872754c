// draw_cardpack_outland(): the card-pack badge of the outland layout: the
// base game and the second pack, fading in with the card; no hover.
#include "game/scripts/location_event_decks/Decks.h"

KIV_SCRIPT(draw_cardpack_outland) {
    Line(1); kv_decks::DrawBadge(frame, {{{"zovar", 0}, {"zozo vo vivezez", 1}}, 7, 36, true, true, false, false, 0});
    return result;
}
