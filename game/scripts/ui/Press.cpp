// The press test of the button scripts (see Press.h).
#include "game/scripts/ui/Press.h"

namespace kv_ui {

void PressTest(kiv::Frame& frame, const kiv::Value& x1, const kiv::Value& y1, const kiv::Value& x2,
               const kiv::Value& y2, const kiv::Value& name, const kiv::Value* layer) {
    auto onLayer = [&] { return !layer || Eq(G(warstwa), *layer); };
    if (Eq(G(device), 99)) {
        if (Call(mouse_check_button_pressed, 1).truth() && Gt(Self(mouse_x), Self(x) + x1) &&
            Lt(Self(mouse_x), Self(x) + x2) && Gt(Self(mouse_y), Self(y) + y1) && Lt(Self(mouse_y), Self(y) + y2) &&
            onLayer())
            Self(thing_pressed) = name;
        return;
    }
    if (Eq(Self(click), 1) && Gt(Of(kv_object::o_cursor, x), Self(x) + x1) &&
        Lt(Of(kv_object::o_cursor, x), Self(x) + x2) && Gt(Of(kv_object::o_cursor, y), Self(y) + y1) &&
        Lt(Of(kv_object::o_cursor, y), Self(y) + y2) && onLayer()) {
        Self(click) = 0;
        Self(thing_pressed) = name;
    }
}

}  // namespace kv_ui
