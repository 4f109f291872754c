// room_load: the window and the palette before a run.
#include "game/kiv.h"

KIV_ROOM_CODE(Room_room_load_Create) {
    Line(1); Script(screen_check);
    Line(2); Script(pal_swap_init_system);
}
