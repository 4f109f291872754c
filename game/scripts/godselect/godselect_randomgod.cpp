// godselect_randomgod(): the god of a random run or of challenges 2 to 7:
// one of the unlocked gods, each as likely, by one shuffle of a list made
// for the call.
#include "game/scripts/godselect/OldGods.h"

KIV_SCRIPT(godselect_randomgod) {
    using kv_oldgods::Recorded;
    Line(1); kiv::Value list = Call(ds_list_create);
             Call(ds_list_add, list, 6, 4, 3, 2);
    Line(2); if (Recorded(frame, 2, 8)) Call(ds_list_add, list, 5);
             if (Recorded(frame, 9, 8)) Call(ds_list_add, list, 9);
             if (Recorded(frame, 1, 0)) Call(ds_list_add, list, 7);
    Line(3); if (Eq(G(vormelin)[6], kv_switch::kSwitch6) && Recorded(frame, 11, 6)) Call(ds_list_add, list, 1);
             if (Eq(G(vormelin)[2], true) && Recorded(frame, 11, 7)) Call(ds_list_add, list, 10);
    Line(4); Call(ds_list_shuffle, list);
             kiv::Value god = Call(ds_list_find_value, list, 0);
             Call(ds_list_destroy, list);
             Return(god);
}
