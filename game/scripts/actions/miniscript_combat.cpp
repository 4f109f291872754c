// miniscript_combat(): an older combat hook the game keeps and never runs;
// it does nothing.
#include "game/kiv.h"

KIV_SCRIPT(miniscript_combat) {
    return result;
}
