// new_townstatus(): the town takes on its next status: the pool is
// reshuffled, its first kind is applied (row of the status table, doom for
// kind 14, the announcing card, the flag, town action 2 for kind 13) and
// removed, and the count moves on even when the pool was empty.
#include "game/scripts/town/TownStatus.h"

KIV_SCRIPT(new_townstatus) {
    Line(1); Call(ds_list_shuffle, Of(kv_object::overload, townstatus));
    Line(2); kiv::Value kind = Call(ds_list_find_value, Of(kv_object::overload, townstatus), 0);
    Line(3); for (int k = 1; k <= 15; ++k) {
                 if (!Eq(kind, k)) continue;
    Line(4);     G(townstatus).set(G(townstatus_count).get().int32(), 0, kv_townstatus::ListText(frame, k));
    Line(5);     if (k == 14) Script(doom_add, 5);
    Line(6);     Script(script_townstatus, kv_town::StatusText(frame, k, 0), kv_town::StatusText(frame, k, 2),
                        kv_townstatus::KindOf(k).icon);
    Line(7);     kv_townstatus::SetFlag(k);
             }
    Line(8); Call(ds_list_delete, Of(kv_object::overload, townstatus), 0);
    Line(9); G(townstatus_count) += 1;
    return result;
}
