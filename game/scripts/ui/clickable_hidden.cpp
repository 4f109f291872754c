// clickable_hidden(x1, y1, x2, y2, name): an invisible hot area: the press
// test alone, no catcher and no drawing.
#include "game/scripts/ui/Press.h"

KIV_SCRIPT(clickable_hidden) {
    Line(1); kv_ui::PressTest(frame, Arg(0), Arg(1), Arg(2), Arg(3), Arg(4));
    return result;
}
