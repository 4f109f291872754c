// scriptshop_init_ext(object, slot, flag): stocks shelf `slot` with the given
// item object; the town's price hike does not reach such a shelf.
#include "game/scripts/shops/Shops.h"

KIV_SCRIPT(scriptshop_init_ext) {
    kv_shops::Stock(frame, Arg(0), Arg(1), Arg(2), false);
    return result;
}
