// main_room: a new run begins from a clean run state.
#include "game/kiv.h"

KIV_ROOM_CODE(Room_main_room_Create) {
    Line(1); Script(screen_check);
    Line(2); G(warstwa) = 0;
    Line(3); Script(game_init);
    Line(4); Script(gameinit_cardnames);
    Line(5); Script(gameinit_time);
}

// The placed instance of main_room with creation code.
KIV_ROOM_CODE(RoomCC_main_room_0_Create) {
    Line(1); Self(x) = 512;
    Line(2); Self(y) = 0;
}
