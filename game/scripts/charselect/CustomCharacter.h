// The custom character being played: entries of its row of
// `custom_character` (the player's own files fill the rows, so a row may be
// missing or short).
#pragma once

#include "game/kiv.h"

namespace kv_charselect {

// Entry k of the played custom character's row, or undefined when the row
// is missing or short.
inline kiv::Value CustomEntry(kiv::Frame& frame, int k) {
    kiv::Value rows = G(custom_character), who = G(isCharacter_custom);
    if (!Call(is_array, rows).truth() || !Call(is_real, who).truth() || Lt(who, 0) ||
        !Gt(Call(array_length, rows), who))
        return kiv::Value();
    kiv::Value row = rows[who.int32()];
    if (!Call(is_array, row).truth() || !Gt(Call(array_length, row), k)) return kiv::Value();
    return row[k];
}

}  // namespace kv_charselect
