// ally_kill(): an event takes one of the player's allies. A splash of blood
// and 3 reason lost, always; then the first list entry, in the order the
// entries are visited, whose name is on the list of allies who can die
// here is destroyed (its own end takes the ally's effects and portrait
// away). No one else dies, whoever else is listed. The list is freed after.
#include "game/scripts/allies/Allies.h"

namespace {

// The allies who can die: fifteen followers, then the six students.
const VariableRef* const kMortal[] = {
    &kv_self::ally01, &kv_self::ally02, &kv_self::ally03, &kv_self::ally04, &kv_self::ally05,
    &kv_self::ally06, &kv_self::ally07, &kv_self::ally08, &kv_self::ally09, &kv_self::ally10,
    &kv_self::ally11, &kv_self::ally19, &kv_self::ally25, &kv_self::ally26, &kv_self::ally27,
};

}  // namespace

KIV_SCRIPT(ally_kill) {
    Line(1); kiv::Value caller = Self(id);
    Line(2); Self(target) = 1;
    Line(3); Script(instance_create, 0, 0, kv_object::o_effect_bloodsplat);
    Line(4); Self(minilist) = Call(ds_list_create);
             for (const VariableRef* name : kMortal) Call(ds_list_add, Self(minilist), kv_allies::AllyText(*name, 0));
             for (int k = 0; k < 6; ++k) Call(ds_list_add, Self(minilist), kv_allies::StudentAllyName(frame, k));
    Line(5); Script(event_reason_loss, 3);
    Line(6); kiv::Value list = Self(minilist);
             int n = Call(ds_list_size, list).int32();
             With(kv_object::o_perk_small) {
                 for (int i = 0; i < n; ++i) {
                     if (Eq(Self(spell_name), Call(ds_list_find_value, list, i))) {
                         if (Eq(Of(caller, target), 1)) {
                             Call(instance_destroy);
                             Of(caller, target) = 0;
                         }
                         break;
                     }
                 }
             }
    Line(7); Call(ds_list_destroy, list);
    return result;
}
