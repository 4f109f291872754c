// The rows of event cards 065 to 080.
#include "game/objects/event_flow/EventCards.h"

namespace kv_eventcards {

std::span<const Card> Cards065() { return {}; }

}  // namespace kv_eventcards
