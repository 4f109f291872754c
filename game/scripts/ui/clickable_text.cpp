// clickable_text(x1, y1, x2, y2, name, x_offset, y_offset, caption): a
// clickable with its caption centred on the box. The offsets move the catcher
// and the caption; the caption takes the caller's text style and `sep`.
#include "game/scripts/ui/Press.h"

KIV_SCRIPT(clickable_text) {
    Line(1); Self(clickerx1) = Arg(0);
    Line(2); Self(clickery1) = Arg(1);
    Line(3); Self(clickerx2) = Arg(2);
    Line(4); Self(clickery2) = Arg(3);
    Line(5); Self(clickerspawnx) = Self(clickerx1);
    Line(6); Self(clickerspawny) = Self(clickery1);
    Line(7); if (Ne(Arg(4), Str(""))) {
    Line(8);     if (Argc() > 5) {
    Line(9);         Self(clickerspawnxoff) = Arg(5);
    Line(10);        Self(clickerspawnyoff) = Arg(6);
                 } else {
    Line(11);        Self(clickerspawnxoff) = 0;
    Line(12);        Self(clickerspawnyoff) = 0;
                 }
    Line(13);    Self(a) = Call(instance_create_depth, Self(clickerspawnx) + Self(clickerspawnxoff),
                                Self(clickerspawny) + Self(clickerspawnyoff), -90, kv_object::obj_clickable);
    Line(14);    Of(Self(a), image_xscale) = Self(clickerx2) - Self(clickerx1);
    Line(15);    Of(Self(a), image_yscale) = Self(clickery2) - Self(clickery1);
    Line(16);    Of(Self(a), strin) = Call(string, Arg(4));
             }
    Line(17); Script(script_button, Arg(0), Arg(1), Arg(2), Arg(3));
    Line(18); kv_ui::PressTest(frame, Arg(0), Arg(1), Arg(2), Arg(3), Arg(4));
    Line(19); Script(draw_text_hext, Call(round, Arg(0) + (Arg(2) - Arg(0)) / 2) + Arg(5),
                     Call(round, Arg(1) + (Arg(3) - Arg(1)) / 2) + Arg(6) - 1, Arg(7), Self(sep), 300);
    return result;
}
