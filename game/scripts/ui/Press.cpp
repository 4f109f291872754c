// The press test of the button scripts (see Press.h).
#include "game/scripts/ui/Press.h"

#include "game/scripts/ui/Pointer.h"

namespace kv_ui {

void PlaceCatcher(kiv::Frame& frame, int32_t created) {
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
    Line(13);    SelfId(created) = Call(instance_create_depth, Self(clickerspawnx) + Self(clickerspawnxoff),
                                        Self(clickerspawny) + Self(clickerspawnyoff), -90, kv_object::obj_clickable);
    Line(14);    Of(SelfId(created).get(), image_xscale) = Self(clickerx2) - Self(clickerx1);
    Line(15);    Of(SelfId(created).get(), image_yscale) = Self(clickery2) - Self(clickery1);
    Line(16);    Of(SelfId(created).get(), strin) = Call(string, Arg(4));
             }
}

void PressTest(kiv::Frame& frame, const kiv::Value& x1, const kiv::Value& y1, const kiv::Value& x2,
               const kiv::Value& y2, const kiv::Value& name, const kiv::Value* layer) {
    NoteControl(frame, x1, y1, x2, y2);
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
