// The rows of event cards 081 to 095.
#include "game/objects/event_flow/EventCards.h"

namespace kv_eventcards {

std::span<const Card> Cards081() { return {}; }

}  // namespace kv_eventcards
