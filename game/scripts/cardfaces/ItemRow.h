// The fields an item card copies from its row of the item table: its kind,
// price, damage type, weight, contraband mark and book mark.
#pragma once

#include "game/kiv.h"

namespace kv_cardfaces {

inline void CopyItemRow(kiv::Frame& frame, const kiv::Value& row) {
    Self(what) = row[1];
    Self(price) = row[2];
    Self(type) = row[6];
    Self(item_weight) = row[11];
    Self(illicit) = row[12];
    Self(is_book) = row[13];
}

}  // namespace kv_cardfaces
