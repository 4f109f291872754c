// game_returnmenu(): every sound stops and the title menu's room comes next;
// globals and persistent instances carry over.
#include "game/kiv.h"

KIV_SCRIPT(game_returnmenu) {
    Line(1); Call(audio_stop_all);
    Line(2); Call(room_goto, 2);
    return result;
}
