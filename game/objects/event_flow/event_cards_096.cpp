// The rows of event cards 096 to 109.
#include "game/objects/event_flow/EventCards.h"

namespace kv_eventcards {

std::span<const Card> Cards096() { return {}; }

}  // namespace kv_eventcards
