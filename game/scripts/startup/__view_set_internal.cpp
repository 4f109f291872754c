// __view_set_internal(what, view, value): writes one property of a view or of
// its camera; a write of one coordinate keeps the other as the camera has it.
#include "game/kiv.h"

KIV_SCRIPT(__view_set_internal) {
    Line(1); kiv::Value what = Arg(0), view = Arg(1), value = Arg(2);
    Line(2); int code = -1;
             for (int k = 0; k <= 16 && code < 0; ++k)
                 if (Eq(what, k)) code = k;
    Line(3); kiv::Value camera = code >= 0 && code <= 9 ? Call(view_get_camera, view) : kiv::Value();
    switch (code) {
    case 0: Line(4); Call(camera_set_view_pos, camera, value, Call(camera_get_view_y, camera)); break;
    case 1: Line(5); Call(camera_set_view_pos, camera, Call(camera_get_view_x, camera), value); break;
    case 2: Line(6); Call(camera_set_view_size, camera, value, Call(camera_get_view_height, camera)); break;
    case 3: Line(7); Call(camera_set_view_size, camera, Call(camera_get_view_width, camera), value); break;
    case 4: Line(8); Call(camera_set_view_angle, camera, value); break;
    case 5: Line(9); Call(camera_set_view_border, camera, value, Call(camera_get_view_border_y, camera)); break;
    case 6: Line(10); Call(camera_set_view_border, camera, Call(camera_get_view_border_x, camera), value); break;
    case 7: Line(11); Call(camera_set_view_speed, camera, value, Call(camera_get_view_speed_y, camera)); break;
    case 8: Line(12); Call(camera_set_view_speed, camera, Call(camera_get_view_speed_x, camera), value); break;
    case 9: Line(13); Call(camera_set_view_target, camera, value); break;
    case 10: Line(14); Call(view_set_visible, view, value); break;
    case 11: Line(15); Call(view_set_xport, view, value); break;
    case 12: Line(16); Call(view_set_yport, view, value); break;
    case 13: Line(17); Call(view_set_wport, view, value); break;
    case 14: Line(18); Call(view_set_hport, view, value); break;
    case 15: Line(19); Call(view_set_camera, view, value); break;
    case 16: Line(20); Call(view_set_surface_id, view, value); break;
    default: break;
    }
    Line(21); Return(0);
}
