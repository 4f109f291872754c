// The pointer of the hit tests (see Pointer.h).
#include "game/scripts/ui/Pointer.h"

namespace kv_ui {

void Pointer(kiv::Frame& frame, kiv::Value& px, kiv::Value& py) {
    if (Eq(G(device), 99)) {
        px = Self(mouse_x);
        py = Self(mouse_y);
    } else {
        px = Of(kv_object::o_cursor, offset_x);
        py = Of(kv_object::o_cursor, offset_y);
    }
}

bool PointerInBox(kiv::Frame& frame) {
    kiv::Value px, py;
    Pointer(frame, px, py);
    return Gt(px, Self(x) + Arg(0)) && Lt(px, Self(x) + Arg(2)) && Gt(py, Self(y) + Arg(1)) &&
           Lt(py, Self(y) + Arg(3));
}

}  // namespace kv_ui
