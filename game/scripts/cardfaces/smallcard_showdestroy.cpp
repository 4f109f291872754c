// smallcard_showdestroy(object): closes the open item, spell and status card
// views and opens the given object's card at (16, 16). An open treatment
// card stays.
#include "game/kiv.h"

KIV_SCRIPT(smallcard_showdestroy) {
    Line(1); Call(instance_destroy, kv_object::o_item);
    Line(2); Call(instance_destroy, kv_object::o_spell);
    Line(3); Call(instance_destroy, kv_object::o_status_card);
    Line(4); Script(instance_create, 16, 16, Arg(0));
    return result;
}
