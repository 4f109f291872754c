// check_mouse_ext(x1, y1, x2, y2, a, b): check_mouse for a box that counts
// only while a equals b.
#include "game/scripts/ui/Pointer.h"

KIV_SCRIPT(check_mouse_ext) {
    Line(1); if (!kv_ui::PointerInBox(frame)) Return(false);
    Line(2); Return(Eq(Arg(4), Arg(5)));
}
