// check_mousecollision(): the pointer on the caller's own collision mask.
#include "game/scripts/ui/Pointer.h"

KIV_SCRIPT(check_mousecollision) {
    Line(1); kiv::Value px, py;
             kv_ui::Pointer(frame, px, py);
    Line(2); Return(Ne(Call(collision_point, px, py, Self(id), 1, 0), -4));
}
