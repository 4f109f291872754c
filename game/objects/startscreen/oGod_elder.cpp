// oGod_elder: a bare start-up loader. It asks for the console save buffer on
// every platform, reads the save whenever a load completes, and moves to the
// next room 999 steps after its creation whatever happened. On the desktop
// the buffer's load finds no file (status 0) and the save is read from
// "save.ekr" again; the buffer is freed then, since nothing else frees it
// there.
#include "game/kiv.h"

KIV_EVENT(oGod_elder, Create_0) {
    Line(1); if (Eq(G(target_platform), 0)) Self(alarm).set(0, 1);
             else Self(alarm).set(0, 999);
    Line(3); Self(alarm).set(1, 999);
    Line(4); G(loadbuff) = Call(buffer_create, 1, 1, 1);
    Line(5); Call(buffer_async_group_begin, Str("save_folder"));
    Line(6); Call(buffer_async_group_option, Str("showdialog"), 0);
    Line(7); Call(buffer_async_group_option, Str("slottitle"), Str("SaveForMyGame"));
    Line(8); Call(buffer_load_async, G(loadbuff), Str("my_save_file.sav"), 0, -1);
    Line(9); G(loadid) = Call(buffer_async_group_end);
}

// The first step: nothing to do.
KIV_EVENT(oGod_elder, Alarm_0) {}

KIV_EVENT(oGod_elder, Alarm_1) {
    Line(1); Call(room_goto_next);
}

KIV_EVENT(oGod_elder, Other_72) {
    Line(1); Script(scr_systemload);
    Line(2); if (Eq(G(target_platform), 0) && Eq(Call(ds_map_find_value, Self(async_load), Str("id")), G(loadid)))
                 Call(buffer_delete, G(loadbuff));
}
