// The pointer of the hit tests (see Pointer.h).
#include "game/scripts/ui/Pointer.h"

#include "runtime/graphics/Visibility.h"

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

void NoteControl(kiv::Frame& frame, const kiv::Value& x1, const kiv::Value& y1, const kiv::Value& x2,
                 const kiv::Value& y2) {
    if (!Visibility_Enabled()) return;
    double x = kiv::Value(Self(x)).real(), y = kiv::Value(Self(y)).real();
    Visibility_NoteControl(x + x1.real(), y + y1.real(), x + x2.real(), y + y2.real());
}

bool PointerInBox(kiv::Frame& frame) {
    NoteControl(frame, Arg(0), Arg(1), Arg(2), Arg(3));
    kiv::Value px, py;
    Pointer(frame, px, py);
    return Gt(px, Self(x) + Arg(0)) && Lt(px, Self(x) + Arg(2)) && Gt(py, Self(y) + Arg(1)) &&
           Lt(py, Self(y) + Arg(3));
}

}  // namespace kv_ui
