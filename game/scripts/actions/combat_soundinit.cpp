// combat_soundinit(): an older sound timer set to 60 steps; nothing reads it.
#include "game/kiv.h"

KIV_SCRIPT(combat_soundinit) {
    Line(1); Self(timer).set(0, 60);
    return result;
}
