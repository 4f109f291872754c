// obj_clickable: the click catcher, an invisible marker of one button's box
// (x, y)-(x + image_xscale, y + image_yscale) for the gamepad cursor. It
// keeps four flags that say which of the cursor's direction cones reach the
// middle of the box, and in debug mode can show its button's name.
#include "game/kiv.h"

KIV_EVENT(obj_clickable, Create_0) {
    Line(1); Self(strin) = Str("");
    Line(2); Self(my_coner) = false;
    Line(3); Self(my_conel) = false;
    Line(4); Self(my_coneu) = false;
    Line(5); Self(my_coned) = false;
}

KIV_EVENT(obj_clickable, Step_0) {
    Line(1); if (Eq(Self(y), 0)) Call(instance_destroy);
    Line(2); if (Eq(G(oldgodactive), 1) && Gt(Self(y), 305) && Gt(Self(x), 580)) Call(instance_destroy);
}

KIV_EVENT(obj_clickable, Draw_0) {
    Line(1); if (Call(instance_exists, kv_object::o_coner).truth()) {
    Line(2);     kiv::Value w = Self(image_xscale), h = Self(image_yscale);
    Line(3);     kiv::Value ix1 = Self(x) + w / 5, iy1 = Self(y) + h / 5;
                 kiv::Value ix2 = Self(x) + w - w / 5, iy2 = Self(y) + h - h / 5;
    Line(4);     Self(my_coner) = Ne(Call(collision_rectangle, ix1, iy1, ix2, iy2, kv_object::o_coner, true, false), -4);
    Line(5);     Self(my_coneu) = Ne(Call(collision_rectangle, ix1, iy1, ix2, iy2, kv_object::o_coneu, true, false), -4);
    Line(6);     Self(my_conel) = Ne(Call(collision_rectangle, ix1, iy1, ix2, iy2, kv_object::o_conel, true, false), -4);
    Line(7);     Self(my_coned) = Ne(Call(collision_rectangle, ix1, iy1, ix2, iy2, kv_object::o_coned, true, false), -4);
    Line(8);     if (Ne(Call(collision_rectangle, Self(x), Self(y), Self(x) + w, Self(y) + h, kv_object::o_cursor, true, false), -4)) {
    Line(9);         Self(my_coner) = false;
    Line(10);        Self(my_coneu) = false;
    Line(11);        Self(my_conel) = false;
    Line(12);        Self(my_coned) = false;
                 }
             }
}

// The debug overlay: the box, a green dot at its centre and the name.
KIV_EVENT(obj_clickable, Draw_73) {
    Line(1); if (Eq(G(shmoopdebug), 1) && Eq(G(debug), 1) &&
                 (Call(gamepad_button_check, G(device), 32774).truth() || Call(keyboard_check, 32).truth())) {
    Line(2);     Call(draw_self);
    Line(3);     kiv::Value cx = Self(x) + Self(image_xscale) / 2, cy = Self(y) + Self(image_yscale) / 2;
    Line(4);     Call(draw_set_colour, 32768);
    Line(5);     Call(draw_rectangle, cx - 1, cy - 1, cx + 1, cy + 1, false);
    Line(6);     Call(draw_set_colour, 16777215);
    Line(7);     Call(draw_set_halign, 1);
    Line(8);     Call(draw_set_valign, 1);
    Line(9);     Call(draw_text, cx, cy, Self(strin));
             }
}
