// A fight's reward as an enemy card names it: its kind, the item's display
// name (element 0 of the item's text array) and its picture on the item sheet.
#pragma once

#include "game/kiv.h"

namespace kv_combat {

struct Reward {
    const char* kind;
    const char* name;  // "" or an item whose display name is element 0 of `item`
    const VariableRef* item;
    int picture;
};

inline kiv::Value RewardName(const Reward& r) {
    if (!r.item) return kiv::Value(r.name);
    return kiv::TargetVar(kv_object::_transl, r.item->id, false).get()[0];
}

}  // namespace kv_combat
