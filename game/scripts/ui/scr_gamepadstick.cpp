// scr_gamepadstick(axis): the axis of pad 0 when it is off centre, else that
// of pad 1 when it is; a centred axis on both gives no result (undefined).
#include "game/kiv.h"

KIV_SCRIPT(scr_gamepadstick) {
    Line(1); kiv::Value value = Call(gamepad_axis_value, 0, Arg(0));
    Line(2); if (Ne(value, 0)) Return(value);
    Line(3); value = Call(gamepad_axis_value, 1, Arg(0));
    Line(4); if (Ne(value, 0)) Return(value);
    return result;
}
