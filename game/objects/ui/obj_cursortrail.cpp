// obj_cursortrail: one piece of the cursor's trail. It sinks one depth unit
// behind the cursor per frame and fades by 0.3 per drawn frame; it draws
// through the trail shader while the noise filter is off.
#include "game/kiv.h"

KIV_EVENT(obj_cursortrail, Create_0) {
    Line(1); Self(image_alpha) = 0.8;
}

KIV_EVENT(obj_cursortrail, Draw_0) {
    Line(1); Self(depth) += 1;
    Line(2); if (Eq(G(display_noise), true)) {
    Line(3);     Call(shader_set, G(Pal_Shader));
    Line(4);     Call(draw_self);
             } else if (Eq(G(display_noise), false)) {
    Line(5);     Call(shader_set, 4);
    Line(6);     Call(draw_self);
    Line(7);     Call(shader_set, G(Pal_Shader));
             }
    Line(8); Self(image_alpha) -= 0.3;
    Line(9); if (Lt(Self(image_alpha), 0)) Call(instance_destroy);
}

KIV_EVENT(obj_cursortrail, Other_7) {
    Line(1); Call(instance_destroy);
}
