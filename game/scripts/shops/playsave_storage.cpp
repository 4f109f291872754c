// playsave_storage(): a carried card's name goes into the box before the run
// is saved, in the ten slots the save keeps.
#include "game/scripts/shops/Storage.h"

KIV_SCRIPT(playsave_storage) {
    Line(1); kv_storage::Put(frame, Self(spell_name), 10);
    return result;
}
