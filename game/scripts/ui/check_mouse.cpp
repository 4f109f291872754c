// check_mouse(x1, y1, x2, y2): the pointer strictly inside the box, given
// relative to the caller. The pointer is the mouse in mouse mode and the
// cursor object's offsets otherwise.
#include "game/scripts/ui/Pointer.h"

KIV_SCRIPT(check_mouse) {
    Line(1); Return(kv_ui::PointerInBox(frame));
}
