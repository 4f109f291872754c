// The rows of event cards 110 to 121.
#include "game/objects/event_flow/EventCards.h"

namespace kv_eventcards {

std::span<const Card> Cards110() { return {}; }

}  // namespace kv_eventcards
