// The summoning's completion (summon_end) and the steps only a new run gets:
// the random premade character, the start kit, the challenge's and the
// backstory's starting effects, the witch tree and the in-run menu's refill.
#pragma once

#include "game/kiv.h"

namespace kv_runinit {

// The nine character-grid rows the backstories write to the message log,
// looked up when the completion starts, in this order.
constexpr int kBackstoryRows[9] = {85, 86, 87, 88, 89, 91, 76, 77, 78};
struct BackstoryTexts {
    kiv::Value row[9];
    const kiv::Value& of(int gridRow) const {
        for (int i = 0; i < 9; ++i)
            if (kBackstoryRows[i] == gridRow) return row[i];
        return row[0];
    }
};

// Element `index` of one of the text object's arrays, or "" while that
// table is not filled (the text tables that fill it are not built yet).
kiv::Value TextOf(kiv::Frame& frame, int32_t arrayId, int32_t index);

// The new run's steps, with the summoning circle as self; line numbers
// 100-199 of summon_end.
void NewRunSteps(kiv::Frame& frame, const BackstoryTexts& texts);

}  // namespace kv_runinit
