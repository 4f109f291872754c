// obj_Xbox_Controller: the console platform's sign-in controller. It polls
// for a signed-in user, records the platform's users, names the owner of the
// save data and then asks for the save buffer. Only the console start-up
// creates it.
#include "game/kiv.h"

KIV_EVENT(obj_Xbox_Controller, Create_0) {
    Line(1); Self(alarm).set(0, 5);
    Line(2); Self(xbox_login) = false;
}

// The sign-in poll: every 10 steps until a sign-in has been reported.
KIV_EVENT(obj_Xbox_Controller, Alarm_0) {
    Line(1); if (!Eq(Of(kv_object::obj_Xbox_Controller, xbox_login), true)) {
    Line(2);     Self(alarm).set(0, 10);
    Line(3);     return;
             }
    int listed = 0;
    Line(4); for (int i = 0; Lt(i, Call(xboxlive_get_user_count)); ++i) {
    Line(5);     Self(user_id).set(i, Call(xboxlive_get_user, i));
                 listed = i + 1;
             }
    // A platform that lists no user names no owner of the save data.
    Line(6); if (listed == 0)
                 Call(show_debug_message, Str("obj_Xbox_Controller: the platform lists no user; no owner of the save data is named"));
             else
                 Call(xboxlive_set_savedata_user, Self(user_id)[0]);
    Line(8); Self(alarm).set(1, 90);
}

// The start-up load of the console save, and its waiter.
KIV_EVENT(obj_Xbox_Controller, Alarm_1) {
    Line(1); G(loadbuff) = Call(buffer_create, 1, 1, 1);
    Line(2); Call(buffer_async_group_begin, Str("save_folder"));
    Line(3); Call(buffer_async_group_option, Str("showdialog"), 0);
    Line(4); Call(buffer_async_group_option, Str("slottitle"), Str("SaveForMyGame"));
    Line(5); Call(buffer_load_async, G(loadbuff), Str("my_save_file.sav"), 0, -1);
    Line(6); G(loadid) = Call(buffer_async_group_end);
    Line(7); Script(instance_create, 0, 0, kv_object::obj_Xbox_load);
}

// Platform notices: sign-in, failed sign-in and sign-out.
KIV_EVENT(obj_Xbox_Controller, Other_75) {
    Line(1); kiv::Value type = Call(ds_map_find_value, Self(async_load), Str("event_type"));
    Line(2); if (Eq(type, Str("user signed in"))) {
    Line(3);     G(PlayerTag) = Call(xboxlive_gamertag_for_user);
    Line(4);     Self(xbox_login) = true;
    Line(5);     if (Call(instance_exists, kv_object::oGod_console).truth() && Eq(Of(kv_object::oGod_console, status), 0)) {
    Line(6);         With(kv_object::oGod_console) Self(status) = 1;
                 }
             } else if (Eq(type, Str("user sign in failed"))) {
    Line(7);     Call(xboxlive_show_account_picker);
    Line(8);     Self(xbox_login) = false;
             } else if (Eq(type, Str("user_signed_out"))) {
    Line(9);     Call(xboxlive_show_account_picker);
    Line(10);    Self(xbox_login) = false;
             }
}
