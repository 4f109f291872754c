// version_display(): the version label in the title menu's lower right corner,
// white over a black outline, its hotspot, and the change log over a panel
// while the label is hovered on the main page.
#include "game/kiv.h"

KIV_SCRIPT(version_display) {
    Line(1); Script(clickable, 582, 313, 683, 336, Str("myversion"));
    Line(2); Script(text_init, 4, 0, 2, 0);
    Line(3); Script(draw_text_hext, 664, 313, Self(version), Self(sep), 100);
    Line(4); Script(draw_text_hext, 666, 313, Self(version), Self(sep), 100);
    Line(5); Script(draw_text_hext, 665, 312, Self(version), Self(sep), 100);
    Line(6); Script(draw_text_hext, 665, 314, Self(version), Self(sep), 100);
    Line(7); Script(text_init, 4, 16777215, 2, 0);
    Line(8); Script(draw_text_hext, 665, 313, Self(version), Self(sep), 100);
    Line(9); Script(text_init, 4, 16777215, 0, 0);
    Line(10); if (Eq(Script(check_mousehover, 582, 313, 683, 336), true) && Eq(Self(tab), 0)) {
    Line(11);     Call(draw_sprite, 130, 19, 0, 0);
    Line(12);     Script(draw_text_hext, 288, 3, Self(version_new), 11, 380);
              }
    return result;
}
