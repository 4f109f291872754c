// smallcard_spellshow(spell, number): opens a spell's full card from the
// spell list, closing every open item, spell and status card first; when
// that spell's card is already open, the spell is cast at once instead,
// with the list entry as the caster.
#include "game/kiv.h"

KIV_SCRIPT(smallcard_spellshow) {
    Line(1); if (Call(instance_exists, Arg(0)).truth()) {
    Line(2);     Script(cast_spell, Arg(1));
    Line(3);     Call(show_debug_message, Str("casting spell"));
             } else {
    Line(4);     Call(show_debug_message, Str("destroying spell"));
    Line(5);     Call(instance_destroy, kv_object::o_item);
    Line(6);     Call(instance_destroy, kv_object::o_spell);
    Line(7);     Call(instance_destroy, kv_object::o_status_card);
    Line(8);     Script(instance_create, 16, 16, Arg(0));
             }
    return result;
}
