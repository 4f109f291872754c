// What the three moves against a ghost share: the chalk's bonus.
#pragma once

#include "game/kiv.h"
#include "game/scripts/text/TranslText.h"

namespace kv_moves {

// 2 while the small item worn is the chalk (known by its display name),
// else 0; worked out anew on each use.
inline kiv::Value ChalkBonus(kiv::Frame& frame) {
    return kv_text::IsItem(frame, G(item_sml_name), kv_self::trnsl_ayakaschalk.id) ? 2 : 0;
}

}  // namespace kv_moves
