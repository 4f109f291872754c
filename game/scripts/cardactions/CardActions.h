// What the card actions share: freeing the equipment slot an item card
// occupies, by its slot letter.
#pragma once

#include "game/kiv.h"

namespace kv_cardactions {

// Frees the slot of letter `letter` when the card holds it. A card opened
// from the hub's display of the equipped item (its opening entry is the
// hub) gives up the hidden list entry and the slot through the slot's clear
// script, counting the item back into the list unless `count` is false; a
// card opened from its list entry takes that entry with it.
inline void ReleaseSlot(kiv::Frame& frame, const char* letter, const VariableRef& opening,
                        const VariableRef& hidden, kiv::ScriptEntry clear, bool count) {
    if (!Eq(Self(item_equip_type), kiv::Value(letter))) return;
    kiv::Value entry = kiv::Var(g_GlobalObject, opening.id).get();
    if (Eq(entry, Call(instance_find, kv_object::o_newgod, 0))) {
        Call(instance_destroy, kiv::Var(g_GlobalObject, hidden.id).get());
        if (count) G(items) += 1;
        if (Eq(Self(item_equip_type), kiv::Value(letter))) kiv::CallScript(frame, clear, {});
    } else if (!Eq(entry, Str(""))) {
        Call(instance_destroy, entry);
    }
}

// The list entry the open card was opened from goes with it. When none was
// recorded ("" or undefined) nothing goes, and that is no error.
inline void DestroyEntry(kiv::Frame& frame) {
    kiv::Value entry = G(item_taken);
    if (!entry.isUndefined() && !entry.isString()) Call(instance_destroy, entry);
}

// The four letters in the order they are released.
inline void ReleaseSlots(kiv::Frame& frame, bool count) {
    ReleaseSlot(frame, "D", kv_global::item_taken, kv_global::item_hidden, kiv_ScriptIn_item_script_eq, count);
    ReleaseSlot(frame, "A", kv_global::item_taken, kv_global::item_hidden, kiv_ScriptIn_item_script_eq, count);
    ReleaseSlot(frame, "B", kv_global::item_taken_acc, kv_global::item_hidden_acc, kiv_ScriptIn_item_script_acc, count);
    ReleaseSlot(frame, "C", kv_global::item_taken_sml, kv_global::item_hidden_sml, kiv_ScriptIn_item_script_sml, count);
}

}  // namespace kv_cardactions
