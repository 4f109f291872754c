// script_storage_item(name): puts a card's name straight into the box.
#include "game/scripts/shops/Storage.h"

KIV_SCRIPT(script_storage_item) {
    Line(1); kv_storage::Put(frame, Arg(0), 11);
    return result;
}
