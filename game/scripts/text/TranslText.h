// Reading the text object `_transl`'s display texts from any screen. The text
// tables fill its arrays from the language grids; a screen may draw before
// the table it reads has filled its array (or before that table exists), so
// every read here answers something drawable instead of raising.
#pragma once

#include "game/kiv.h"

namespace kv_text {

// Element `i` of `_transl`'s array `variable` when the array is there and
// long enough; undefined otherwise.
inline kiv::Value TranslElement(kiv::Frame& frame, int32_t variable, int i) {
    kiv::Value texts = kiv::TargetVar(kv_object::_transl, variable).getOr(kiv::Value());
    if (!Call(is_array, texts).truth() || !Lt(kiv::Value(i), Call(array_length, texts))) return kiv::Value();
    return texts[i];
}

// The display text `variable`[i], "" while its text table is not filled.
inline kiv::Value Transl(kiv::Frame& frame, int32_t variable, int i) {
    kiv::Value text = TranslElement(frame, variable, i);
    return text.isUndefined() ? Str("") : text;
}

// Whether an equipped item's display name (`item_acc_name` and its kin) is
// the item whose name array is `variable`: items are known by entry 0 of
// their array. Before the item table has filled the array nothing matches.
inline bool IsItem(kiv::Frame& frame, const kiv::Value& equipped, int32_t variable) {
    kiv::Value name = TranslElement(frame, variable, 0);
    return name.isString() && Eq(equipped, name);
}

}  // namespace kv_text
