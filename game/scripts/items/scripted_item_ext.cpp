// scripted_item_ext(object, taken, taken_acc, taken_sml): opens an item's
// full card at (16, 16) and then records where it was opened from, one
// origin per slot kind. The card's own set-up still sees the origins of the
// previous opening.
#include "game/kiv.h"

KIV_SCRIPT(scripted_item_ext) {
    Line(1); Script(instance_create, 16, 16, Arg(0));
    Line(2); G(item_taken) = Arg(1);
             G(item_taken_acc) = Arg(2);
             G(item_taken_sml) = Arg(3);
    return result;
}
