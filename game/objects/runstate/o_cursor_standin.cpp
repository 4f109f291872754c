// o_cursor's creation: stands in for the game cursor until that is merged.
// It starts the game in mouse mode (`device` 99), which the run-state object
// reads every step; it leaves out the cursor's pointer position, its cones,
// its gamepad switch and everything else the cursor does.
#include "game/kiv.h"

KIV_EVENT(o_cursor, Create_0) {
    Line(1); G(device) = 99;
}
