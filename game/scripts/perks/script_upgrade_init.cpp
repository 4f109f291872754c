// script_upgrade_init(position, slot): fills offer slot `slot` of the
// level-up screen from the run's perk choice list at `position`, through a
// throw-away card of that perk (the fallback perk where the list is too
// short). Field 4 keeps the list entry: the perk's object index, undefined
// for the fallback. Offering takes nothing off the list.
#include "game/kiv.h"

KIV_SCRIPT(script_upgrade_init) {
    // A screen opened before the run has its list offers the fallback.
    kiv::Value list = Of(kv_object::overload, available_upgrades).getOr(kiv::Value());
    bool listed = !list.isUndefined() && Call(ds_exists, list, 2).truth();
    Line(1); kiv::Value entry = listed ? Call(ds_list_find_value, list, Arg(0)) : kiv::Value();
    Line(2); if (entry.isUndefined()) Self(aa) = Script(instance_create, 500, 500, kv_object::upg_033_genericboost);
             else Self(aa) = Script(instance_create, 500, 500, entry);
    kiv::Value card = Self(aa);
    kiv::Value slot = Arg(1);
    Line(3); Self(upgrade).set(slot.int32(), 1, kiv::TargetVar(card, kv_self::spell_image.id).get());
             Self(upgrade).set(slot.int32(), 2, kiv::TargetVar(card, kv_self::spell_name.id).get());
             Self(upgrade).set(slot.int32(), 3, kiv::TargetVar(card, kv_self::spell_flavor.id).get());
    Line(4); Self(upgrade).set(slot.int32(), 4, listed ? Call(ds_list_find_value, list, Arg(0)) : kiv::Value());
    Line(5); if (Call(instance_exists, card).truth()) Call(instance_destroy, card);
    return result;
}
