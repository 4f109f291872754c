// scriptshop_init(deck, slot, flag): stocks shelf `slot` of the calling shop
// card with the item at that position of the deck; `flag` lets the dog
// treats lower its price.
#include "game/scripts/shops/Shops.h"

KIV_SCRIPT(scriptshop_init) {
    kv_shops::Stock(frame, Call(ds_list_find_value, Arg(0), Arg(1)), Arg(1), Arg(2), true);
    return result;
}
