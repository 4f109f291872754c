// What the card faces share: the background keys of item cards and the
// comparison marks of a weapon against the one in the weapon slot.
#pragma once

#include "game/kiv.h"

namespace kv_cardfaces {

// The card-art frame a background key names; any other value is itself a
// frame number.
inline kiv::Value Background(const kiv::Value& key) {
    static const struct {
        const char* key;
        int frame;
    } kKeys[] = {{"item", 161}, {"itemdark", 172}, {"hospital", 163}, {"carcosa", 180}, {"seaside", 182}};
    for (const auto& k : kKeys)
        if (Eq(key, kiv::Value(k.key))) return k.frame;
    return key;
}

// The three marks of the card's weapon numbers against the slot's damage,
// time and hit chance, read by the caller before it wrote any field. A
// lower time is the better one. A side that is undefined sets no mark.
inline void Marks(kiv::Frame& frame, const kiv::Value& damage, const kiv::Value& time, const kiv::Value& chance) {
    auto mark = [&](const VariableRef& field, kiv::Value mine, const kiv::Value& slot, bool lowerIsBetter) {
        bool better = lowerIsBetter ? Lt(mine, slot) : Gt(mine, slot);
        bool worse = lowerIsBetter ? Gt(mine, slot) : Lt(mine, slot);
        if (better) SelfId(field.id) = Str(" (+)");
        if (Eq(mine, slot)) SelfId(field.id) = Str("");
        if (worse) SelfId(field.id) = Str(" (-)");
    };
    mark(kv_self::damage_result, Self(my_damage), damage, false);
    mark(kv_self::speed_result, Self(my_speed), time, true);
    mark(kv_self::chance_result, Self(my_chance), chance, false);
}

}  // namespace kv_cardfaces
