// The rows of event cards 122 to 140.
#include "game/objects/event_flow/EventCards.h"

namespace kv_eventcards {

std::span<const Card> Cards122() { return {}; }

}  // namespace kv_eventcards
