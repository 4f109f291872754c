// script_storage_fromequip(message): logs the message and puts the opening
// entry's name into the first empty slot of the box.
#include "game/scripts/shops/Selling.h"
#include "game/scripts/shops/Storage.h"

KIV_SCRIPT(script_storage_fromequip) {
    Line(1); Script(log, Arg(0));
    Line(2); kiv::Value opener = kv_storage::Opener(frame);
             if (!opener.isUndefined()) Self(zz) = opener;
    Line(3); kiv::Value name = Call(instance_exists, Self(zz)).truth() ? Of(Self(zz).get(), spell_name).get() : kiv::Value();
    Line(4); if (!name.isUndefined()) kv_storage::Put(frame, name, 11);
    return result;
}
