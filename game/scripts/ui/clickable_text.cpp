// clickable_text(x1, y1, x2, y2, name, x_offset, y_offset, caption): a
// clickable with its caption centred on the box. The offsets move the catcher
// and the caption; the caption takes the caller's text style and `sep`.
#include "game/scripts/ui/Press.h"

KIV_SCRIPT(clickable_text) {
    kv_ui::PlaceCatcher(frame, kv_self::a.id);  // lines 1-16
    Line(17); Script(script_button, Arg(0), Arg(1), Arg(2), Arg(3));
    Line(18); kv_ui::PressTest(frame, Arg(0), Arg(1), Arg(2), Arg(3), Arg(4));
    Line(19); Script(draw_text_hext, Call(round, Arg(0) + (Arg(2) - Arg(0)) / 2) + Arg(5),
                     Call(round, Arg(1) + (Arg(3) - Arg(1)) / 2) + Arg(6) - 1, Arg(7), Self(sep), 300);
    return result;
}
