// check_mousehover(x1, y1, x2, y2): the hover test of most screens; the same
// answer as check_mouse.
#include "game/scripts/ui/Pointer.h"

KIV_SCRIPT(check_mousehover) {
    Line(1); Return(kv_ui::PointerInBox(frame));
}
