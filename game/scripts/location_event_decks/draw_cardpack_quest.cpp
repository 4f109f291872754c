// draw_cardpack_quest(): the card-pack badge of the quest layout: the base
// game and the second pack, fading in with the card; no hover.
#include "game/scripts/location_event_decks/Decks.h"

KIV_SCRIPT(draw_cardpack_quest) {
    Line(1); kv_decks::DrawBadge(frame, {{{"zovar", 0}, {"zozo vo vivezez", 1}}, 254, 4, false, true, false, false, 0});
    return result;
}
