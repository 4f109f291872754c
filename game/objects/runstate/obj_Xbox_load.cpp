// obj_Xbox_load: waits for the console start-up load. Any completion reads
// the save, moves the start-up screen on a line and, 60 steps later, the game
// to the next room.
#include "game/kiv.h"

KIV_EVENT(obj_Xbox_load, Other_72) {
    Line(1); Script(scr_systemload);
    Line(2); Self(alarm).set(0, 60);
    Line(3); With(kv_object::oGod_console) Self(status) += 1;
}

KIV_EVENT(obj_Xbox_load, Alarm_0) {
    Line(1); Call(room_goto_next);
}
