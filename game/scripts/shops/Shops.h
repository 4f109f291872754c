// What the shop scripts share: stocking one shelf of the calling shop card.
#pragma once

#include "game/kiv.h"
#include "game/scripts/text/BoldText.h"

namespace kv_shops {

// Stocks shelf `slot` of the calling card with a temporary instance of item
// object `object`: the six item columns, the two discounts, the price hike
// when `hike` holds, the shelf's kind from the item table.
void Stock(kiv::Frame& frame, const kiv::Value& object, const kiv::Value& slot, const kiv::Value& flag, bool hike);

// The price line of a shelf's detail panel: "[[Price: n funds]]", or the
// Japanese form.
kiv::Value PriceLine(kiv::Frame& frame, const kiv::Value& price);

}  // namespace kv_shops
