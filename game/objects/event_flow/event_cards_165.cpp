// The rows of event cards 165 to 183 (but for those with their own objects).
#include "game/objects/event_flow/EventCards.h"

namespace kv_eventcards {

std::span<const Card> Cards165() { return {}; }

}  // namespace kv_eventcards
