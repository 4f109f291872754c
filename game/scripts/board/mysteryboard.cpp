// mysteryboard(): the board's second script; it does nothing.
#include "game/kiv.h"

KIV_SCRIPT(mysteryboard) {
    return result;
}
