// draw_cardpack_end(): the card-pack badge of mystery end cards and ending
// cards: the base game and the second pack, with the base game's hover text
// in every language.
#include "game/scripts/location_event_decks/Decks.h"

KIV_SCRIPT(draw_cardpack_end) {
    Line(1); kv_decks::DrawBadge(frame, {{{"zovar", 0}, {"zozo vo vivezez", 1}}, 478, 5, true, false, true, false, 6});
    return result;
}
