// gamepad_anchor(button, target_x, target_y, glyph_x, glyph_y, slot): in
// gamepad mode, the glyph of a pad button beside a screen button; pressing
// that pad button glides the cursor to the screen button. Called from the
// caller's drawing code; in mouse mode it does nothing at all.
#include "game/kiv.h"

namespace {

struct AnchorButton {
    const char* name;
    int code;   // the pad button
    int glyph;  // frame of the glyph sheet
};

// Compared in this order; the right face button has no entry.
const AnchorButton kAnchorButtons[] = {
    {"triangle", 32772, 0}, {"square", 32771, 1}, {"cross", 32769, 2}, {"L2", 32775, 7},
    {"R2", 32776, 8},       {"L1", 32773, 9},     {"R1", 32774, 10},
};

}  // namespace

KIV_SCRIPT(gamepad_anchor) {
    Line(1); if (Eq(G(device), 99)) return result;
    Line(2); for (const AnchorButton& b : kAnchorButtons) {
                 if (Eq(Arg(0), b.name)) {
    Line(3);         Self(button_gamepad).set(Arg(5), b.code);
    Line(4);         if (Eq(G(console_type), "ps4")) Self(button_image).set(Arg(5), b.glyph);
                 }
             }
    Line(5); if (Call(gamepad_button_check_pressed, G(device), Self(button_gamepad)[Arg(5)]).truth()) {
    Line(6);     if (Call(instance_exists, kv_object::obj_gamepadachorlerper).truth())
                     Call(instance_destroy, kv_object::obj_gamepadachorlerper);
    Line(7);     Self(a) = Script(instance_create, Self(x), Self(y), kv_object::obj_gamepadachorlerper);
    Line(8);     Of(Self(a), targx) = Self(x).get() + Arg(1);
    Line(9);     Of(Self(a), targy) = Self(y).get() + Arg(2);
             }
    Line(10); Call(draw_sprite, 256, Self(button_image)[Arg(5)], Self(x).get() + Arg(3), Self(y).get() + Arg(4));
    return result;
}
