// action_restart_game(): the whole game restarts from its first room.
#include "game/kiv.h"

KIV_SCRIPT(action_restart_game) {
    Line(1); Call(game_restart);
    return result;
}
