// __view_get(what, view): one property of a view or of its camera, or -1.
#include "game/kiv.h"

KIV_SCRIPT(__view_get) {
    Line(1); kiv::Value what = Arg(0), view = Arg(1), r = -1;
    Line(2); int code = -1;
             for (int k = 0; k <= 16 && code < 0; ++k)
                 if (Eq(what, k)) code = k;
    Line(3); kiv::Value camera = code >= 0 && code <= 9 ? Call(view_get_camera, view) : kiv::Value();
    switch (code) {
    case 0: Line(4); r = Call(camera_get_view_x, camera); break;
    case 1: Line(5); r = Call(camera_get_view_y, camera); break;
    case 2: Line(6); r = Call(camera_get_view_width, camera); break;
    case 3: Line(7); r = Call(camera_get_view_height, camera); break;
    case 4: Line(8); r = Call(camera_get_view_angle, camera); break;
    case 5: Line(9); r = Call(camera_get_view_border_x, camera); break;
    case 6: Line(10); r = Call(camera_get_view_border_y, camera); break;
    case 7: Line(11); r = Call(camera_get_view_speed_x, camera); break;
    case 8: Line(12); r = Call(camera_get_view_speed_y, camera); break;
    case 9: Line(13); r = Call(camera_get_view_target, camera); break;
    case 10: Line(14); r = Call(view_get_visible, view); break;
    case 11: Line(15); r = Call(view_get_xport, view); break;
    case 12: Line(16); r = Call(view_get_yport, view); break;
    case 13: Line(17); r = Call(view_get_wport, view); break;
    case 14: Line(18); r = Call(view_get_hport, view); break;
    case 15: Line(19); r = Call(view_get_camera, view); break;
    case 16: Line(20); r = Call(view_get_surface_id, view); break;
    default: break;
    }
    Line(21); Return(r);
}
