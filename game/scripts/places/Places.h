// What the town's places share: their texts, read from the text object's
// arrays (or, for a table not filled yet, from its grid), and the name of
// the button pressed this frame.
#pragma once

#include "game/kiv.h"
#include "game/scripts/text/TranslText.h"
#include "game/scripts/town/TownTexts.h"

namespace kv_places {

// `_transl`.`array`[i], "" while its table has not filled it.
inline kiv::Value Text(kiv::Frame& frame, const VariableRef& array, int i) { return kv_text::Transl(frame, array.id, i); }

// The button `name` was pressed on the calling screen this frame.
inline bool Pressed(kiv::Frame& frame, const char* name) { return Eq(Self(thing_pressed), kiv::Value(name)); }

}  // namespace kv_places
