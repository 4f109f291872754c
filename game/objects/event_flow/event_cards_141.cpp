// The rows of event cards 141 to 164 (but for those with their own objects).
#include "game/objects/event_flow/EventCards.h"

namespace kv_eventcards {

std::span<const Card> Cards141() { return {}; }

}  // namespace kv_eventcards
