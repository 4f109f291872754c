// script_storage_add(message): a carried item card over the limit moves into
// the box. With the box full the card stays carried, since going would lose
// the item; the console says so.
#include "game/scripts/shops/Storage.h"

KIV_SCRIPT(script_storage_add) {
    Line(1); if (!Gt(G(items), G(maxitems))) return result;
    Line(2); if (kv_storage::FirstEmpty(frame, 11) < 0) {
                 kv_storage::SayFull(frame, Self(spell_name));
                 return result;
             }
             Script(log, Arg(0));
    Line(3); kv_storage::Put(frame, Self(spell_name), 11);
    Line(4); Call(instance_destroy);
    return result;
}
