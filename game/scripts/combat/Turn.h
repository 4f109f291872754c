// What the turn planner shares: the cost a queued row asked for, which the
// take-back of the last row gives back to the budget.
#pragma once

#include "game/kiv.h"
#include "runtime/values/Array.h"

namespace kv_turn {

// A queued row is [stored cost, name, requested cost]: the stored cost is at
// least 10 (the bar and the clock use it), the requested one is what the
// budget counted. An empty row's third cell is undefined, so a row written
// without it gives its stored cost.
inline kiv::Value RequestedCost(const kiv::Value& row) {
    if (RValue_Kind(row.v) == VALUE_ARRAY && Array_Length(row.v.arr) > 2) {
        kiv::Value asked = row[2];
        if (RValue_Kind(asked.v) == VALUE_REAL || RValue_Kind(asked.v) == VALUE_INT32 ||
            RValue_Kind(asked.v) == VALUE_INT64)
            return asked;
    }
    return row[0];
}

// Row `k` of the plan emptied: [0, ""], the cost first, and no cost asked.
#define EmptyPlanRow(k)                      \
    do {                                     \
        Self(slot).set((k), 0, 0);           \
        Self(slot).set((k), 1, Str(""));     \
        Self(slot).set((k), 2, kiv::Value()); \
    } while (0)

// The stat the equipped weapon's `item_eq_boost` names ("str", "dex", "knw",
// "per", "cha", "lck"); a boost outside those six names none and counts 0.
inline kiv::Value BoostStat([[maybe_unused]] kiv::Frame& frame) {
    kiv::Value boost = G(item_eq_boost);
    if (Eq(boost, Str("str"))) return G(strength).get();
    if (Eq(boost, Str("dex"))) return G(dexterity).get();
    if (Eq(boost, Str("knw"))) return G(knowledge).get();
    if (Eq(boost, Str("per"))) return G(perception).get();
    if (Eq(boost, Str("cha"))) return G(charisma).get();
    if (Eq(boost, Str("lck"))) return G(luck).get();
    return 0;
}

}  // namespace kv_turn
