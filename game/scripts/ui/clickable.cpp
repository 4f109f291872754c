// clickable(x1, y1, x2, y2, name [, x_offset, y_offset]): the standard
// button. A named button leaves a click catcher over its box for the gamepad
// cursor; then the hover and highlight frame, then the press test.
#include "game/scripts/ui/Press.h"

KIV_SCRIPT(clickable) {
    kv_ui::PlaceCatcher(frame, kv_self::newbutt.id);  // lines 1-16
    Line(17); Script(script_button, Arg(0), Arg(1), Arg(2), Arg(3));
    Line(18); kv_ui::PressTest(frame, Arg(0), Arg(1), Arg(2), Arg(3), Arg(4));
    return result;
}
