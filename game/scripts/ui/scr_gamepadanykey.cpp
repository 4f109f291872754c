// scr_gamepadanykey(slot): true when any of the pad's raw buttons 0 to 15 went
// down in this step. All sixteen are asked every time; a slot without a pad
// answers false.
#include "game/kiv.h"

KIV_SCRIPT(scr_gamepadanykey) {
    Line(1); kiv::Value pressed = false;
    Line(2); for (int i = 0; i <= 15; ++i) {
    Line(3);     if (Call(gamepad_button_check_pressed, Arg(0), i).truth()) pressed = true;
             }
    Line(4); Return(pressed);
}
