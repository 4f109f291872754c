// The rows of event cards 150, 151, 159, 161, 162, 166, 169, 171, 177, 180 and 181.
#include "game/objects/event_flow/EventCards.h"

namespace kv_eventcards {

std::span<const Card> Cards150() { return {}; }

}  // namespace kv_eventcards
