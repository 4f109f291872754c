// The rows of event cards 046 to 064.
#include "game/objects/event_flow/EventCards.h"

namespace kv_eventcards {

std::span<const Card> Cards046() { return {}; }

}  // namespace kv_eventcards
