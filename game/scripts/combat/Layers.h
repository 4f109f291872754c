// The enemy's picture layers: rows of [picture A, picture B, interval,
// picture shown] with a countdown each, filled by the set-up scripts and
// swapped by the step timers.
#pragma once

#include "game/kiv.h"

namespace kv_combat {

// Rows `rows` of the layer table `table` and the cells of the countdowns
// `timers` from nine arguments (three a row); each row shows its first
// picture and its countdown starts at its interval.
inline void SetLayers(kiv::Frame& frame, const VariableRef& table, const VariableRef& timers, int rows) {
    kiv::Var t(frame.self, table.id), c(frame.self, timers.id);
    for (int k = 0; k < 3 * rows; ++k) t.set(k / 3, k % 3, Arg(k));
    for (int l = 0; l < rows; ++l) {
        t.set(l, 3, t[l][0]);
        c.set(l, t[l][2]);
    }
}

// One step of a layer's countdown: at exactly 0 the shown picture swaps
// (to B when it shows A, to A otherwise) and the countdown restarts.
inline void StepLayer(kiv::Frame& frame, const VariableRef& table, const VariableRef& timers, const kiv::Value& l) {
    kiv::Var t(frame.self, table.id), c(frame.self, timers.id);
    int32_t layer = l.int32();
    c.set(layer, c[layer] - 1);
    if (Eq(c[layer], 0)) {
        kiv::Value row = t[layer];
        t.set(layer, 3, Eq(row[3], row[0]) ? row[1] : row[0]);
        c.set(layer, t[layer][2]);
    }
}

}  // namespace kv_combat
