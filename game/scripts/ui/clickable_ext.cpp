// clickable_ext(x1, y1, x2, y2, name, input_layer): a button that fires only
// while the global input layer `warstwa` equals its layer. Its catcher is
// made whatever the name, at the box's own corner.
#include "game/scripts/ui/Press.h"

KIV_SCRIPT(clickable_ext) {
    Line(1); Self(a) = Call(instance_create_depth, Arg(0), Arg(1), -90, kv_object::obj_clickable);
    Line(2); Of(Self(a), image_xscale) = Arg(2) - Arg(0);
    Line(3); Of(Self(a), image_yscale) = Arg(3) - Arg(1);
    Line(4); Of(Self(a), strin) = Call(string, Arg(4));
    Line(5); Script(script_button, Arg(0), Arg(1), Arg(2), Arg(3));
    Line(6); kiv::Value layer = Arg(5);
             kv_ui::PressTest(frame, Arg(0), Arg(1), Arg(2), Arg(3), Arg(4), &layer);
    return result;
}
