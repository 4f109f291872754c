// small_card_item_init_ext(equip_type, weight): the slot letter an equipped
// card occupies. The weight word is accepted and changes nothing: the
// card's weight comes from the item table.
#include "game/kiv.h"

KIV_SCRIPT(small_card_item_init_ext) {
    Line(1); Self(item_equip_type) = Arg(0);
    return result;
}
