// What the offerings of the evil fight share: the flash and the blood that
// follow each one, and the second offering, which gives up a stat above 3
// down to 3 for two steps of its counter.
#pragma once

#include "game/scripts/specialmoves/SpecialMoves.h"

namespace kv_moves {

inline void OfferingEffects(kiv::Frame& frame) {
    Effect(frame, kv_object::o_curtain_white);
    Effect(frame, kv_object::o_effect_bloodsplat);
}

// `stat` is the player's stamina or reason, `counter` its progress; `refused`
// the row logged when the stat is 3 or less.
inline void SecondOffering(kiv::Frame& frame, kiv::Var stat, kiv::Var counter, int refused) {
    Sound(frame, 27);
    if (Gt(stat.get(), 3)) {
        counter += 2;
        stat = 3;
        LogRow(frame, 165);
    } else {
        LogRow(frame, refused);
    }
    OfferingEffects(frame);
}

// The third offering gives the whole stat.
inline void ThirdOffering(kiv::Frame& frame, kiv::Var stat) {
    Sound(frame, 27);
    LogRow(frame, 167);
    stat = 0;
    OfferingEffects(frame);
}

}  // namespace kv_moves
