// init_room1: the platform flags. Its start-up screen reads the save and
// moves on to init_room.
#include "game/kiv.h"

KIV_ROOM_CODE(Room_init_room1_Create) {
    Line(1); G(wavy_ini) = 1;
    Line(2); if (Eq(Self(os_type), 14)) G(console_type) = Str("ps4");
    Line(3); if (Eq(Self(os_type), 21)) {
    Line(4);     G(switchplayerid) = Call(switch_accounts_open_preselected_user);
    Line(5);     Call(switch_save_data_mount, G(switchplayerid));
    Line(6);     Call(show_debug_message, Str("mounting save..."));
    Line(7);     Call(switch_save_data_commit);
             }
    Line(8); G(saveid) = 999;
    Line(9); if (Eq(Self(os_type), 18)) {
    Line(10);    G(target_platform) = 1;
    Line(11);    if (!Call(instance_exists, kv_object::obj_Xbox_Controller).truth())
                     Script(instance_create, 0, 0, kv_object::obj_Xbox_Controller);
             } else {
    Line(12);    G(target_platform) = 0;
             }
}
