// o_cursor: the game's pointer. It starts in mouse mode, parked off screen
// while the system mouse points; five steps after its creation it takes the
// highest connected pad when the controller option is on. In gamepad mode
// its end step steers it with the sticks, snaps it to buttons and turns two
// pad buttons into a left press for every instance; its draw event shows the
// click, the trail and the d-pad jumps to the nearest button each way.
#include "game/kiv.h"

KIV_EVENT(o_cursor, Create_0) {
    Line(1); Self(ini_image) = 0;
    Line(2); G(device) = 99;
    Line(3); Self(tapx) = -1;
    Line(4); Self(tapy) = -1;
    Line(5); Self(tapimg) = 0;
    Line(6); Self(claimed) = 0;
    Line(7); Self(targx) = Self(x).get();
    Line(8); Self(targy) = Self(y).get();
    Line(9); Self(canmove) = 1;
    Line(10); Self(truedir) = 0;
    Line(11); Self(rippler) = 1;
    Line(12); Self(triangang) = 25;
    Line(13); Self(triangdist) = 250;
    Line(14); Self(alarm).set(1, 5);
    Line(15); Self(image_speed) = 0;
    Line(16); Call(window_set_cursor, -1);
    Line(17); Self(offset_x) = 300;
    Line(18); Self(offset_y) = 150;
    Line(19); Self(saving) = 0;
    Line(20); if (Eq(G(device), 99)) {
    Line(21);     Self(x) += 500;
    Line(22);     Self(offset_x) += 500;
    Line(23);     Self(y) += 500;
    Line(24);     Self(offset_y) += 500;
              }
    Line(25); Call(gamepad_set_axis_deadzone, G(device), 0.05);
}

KIV_EVENT(o_cursor, Alarm_0) {
    Line(1); Self(sprite_index) = kv_sprite::spr_pointer;
}

KIV_EVENT(o_cursor, Alarm_1) {
    Line(1); if (Eq(G(controller_init), 1)) {
    Line(2);     for (int slot = 0; slot <= 6; ++slot)
                     if (Call(gamepad_is_connected, slot).truth()) G(device) = slot;
    Line(3);     if (Ne(G(device), 99)) {
    Line(4);         Self(x) -= 500;
    Line(5);         Self(offset_x) -= 500;
    Line(6);         Self(y) -= 500;
    Line(7);         Self(offset_y) -= 500;
                 }
             }
    Line(8); if (Ne(G(device), 99)) Call(window_set_cursor, -1);
}

KIV_EVENT(o_cursor, Step_0) {
    Line(1); if (Ne(G(device), 99)) {
    Line(2);     if (!Call(instance_exists, kv_object::o_coner).truth()) Script(instance_create, 0, 0, kv_object::o_coner);
    Line(3);     if (!Call(instance_exists, kv_object::o_coneu).truth()) Script(instance_create, 0, 0, kv_object::o_coneu);
    Line(4);     if (!Call(instance_exists, kv_object::o_conel).truth()) Script(instance_create, 0, 0, kv_object::o_conel);
    Line(5);     if (!Call(instance_exists, kv_object::o_coned).truth()) Script(instance_create, 0, 0, kv_object::o_coned);
             }
}

namespace {

// The catcher whose top-left corner lies in the snap cone nearest to the
// cursor (the first visited wins a tie), or noone.
kiv::Value ConeSearch(kiv::Frame& frame) {
    kiv::Value cx = Self(x), cy = Self(y);
    kiv::Value dist = Self(triangdist), dir = Self(truedir), half = Self(triangang);
    kiv::Value x1 = cx + Call(lengthdir_x, dist, dir - half), y1 = cy + Call(lengthdir_y, dist, dir - half);
    kiv::Value x2 = cx + Call(lengthdir_x, dist, dir + half), y2 = cy + Call(lengthdir_y, dist, dir + half);
    kiv::Value best = -4, bestDistance = 1000000;
    With(kv_object::obj_clickable) {
        if (Call(point_in_triangle, Self(x), Self(y), cx, cy, x1, y1, x2, y2).truth()) {
            kiv::Value d = Call(point_distance, Self(x), Self(y), cx, cy);
            if (Lt(d, bestDistance)) {
                best = Self(id).get();
                bestDistance = d;
            }
        }
    }
    return best;
}

}  // namespace

KIV_EVENT(o_cursor, Step_2) {
    Line(1); kiv::Value h = Call(gamepad_axis_value, G(device), 32785) + Call(gamepad_axis_value, G(device), 32787) * 0.5;
    Line(2); kiv::Value v = Call(gamepad_axis_value, G(device), 32786) + Call(gamepad_axis_value, G(device), 32788) * 0.5;
    Line(3); kiv::Value speed = 9;
    Line(4); if (Eq(Self(canmove), 1)) {
    Line(5);     Self(offset_x) += h * speed;
    Line(6);     Self(offset_y) += v * speed;
    Line(7);     if (Call(gamepad_button_check, G(device), 32779).truth()) {
    Line(8);         if (Eq(Self(claimed), 0) && Call(instance_exists, kv_object::obj_clickable).truth()) {
    Line(9);             kiv::Value found = ConeSearch(frame);
    Line(10);            if (Ne(found, -4)) {
    Line(11);                Self(claimed) = 1;
    Line(12);                Self(targx) = Of(found, x).get() + Of(found, image_xscale).get() / 2;
    Line(13);                Self(targy) = Of(found, y).get() + Of(found, image_yscale).get() / 2;
                         }
                     }
    Line(14);        if (Eq(Self(claimed), 1)) {
    Line(15);            if (Gt(Self(targx), 0) && Lt(Self(targy), 1)) Self(claimed) = 0;
    Line(16);            Self(offset_x) = Call(lerp, Self(offset_x), Self(targx), 0.7);
    Line(17);            Self(offset_y) = Call(lerp, Self(offset_y), Self(targy), 0.7);
                     }
                 } else {
    Line(18);        Self(claimed) = 0;
    Line(19);        Self(targx) = Self(x).get();
    Line(20);        Self(targy) = Self(y).get();
                 }
    Line(21);    if (Call(instance_exists, kv_object::obj_clickable).truth()) Call(instance_destroy, kv_object::obj_clickable);
             }
    Line(22); Self(x) = Self(offset_x).get();
    Line(23); Self(y) = Self(offset_y).get();
    Line(24); if (Ne(h, 0) || Ne(v, 0)) Self(truedir) = Call(point_direction, 0, 0, h, v);
    Line(25); if (Call(gamepad_button_check_pressed, G(device), 32770).truth() ||
                  Call(gamepad_button_check_pressed, G(device), 32780).truth()) {
    Line(26);     Self(alarm).set(0, 2);
    Line(27);     With(-3) Call(event_perform, 6, 53);
    Line(28);     Self(canmove) = 1;
    Line(29);     Self(tapx) = Self(x).get();
    Line(30);     Self(tapy) = Self(y).get();
    Line(31);     Self(tapimg) = 1;
              }
}

namespace {

// One direction of the d-pad jump: its cone, the catchers' flag for it and
// its pad button.
struct Direction {
    int32_t cone;
    const VariableRef* flag;
    int code;
};

}  // namespace

KIV_EVENT(o_cursor, Draw_0) {
    Line(1); if (Gt(Self(tapimg), 0)) {
    Line(2);     Call(draw_sprite, kv_sprite::spr_click, Self(tapimg).get() - 1, Self(tapx), Self(tapy));
    Line(3);     Self(tapimg) += 1;
    Line(4);     if (Gt(Self(tapimg), 6)) Self(tapimg) = 0;
             }
    Line(5); if (Eq(G(screen_trail), 1)) {
    Line(6);     if (Ne(G(device), 99)) {
                     Self(a) = Call(instance_create_depth, Self(x), Self(y), Self(depth).get() + 1, kv_object::obj_cursortrail);
                 } else {
    Line(7);         Self(a) = Call(instance_create_depth, Self(mouse_x), Self(mouse_y), Self(depth).get() + 1,
                                    kv_object::obj_cursortrail);
                 }
    Line(8);     Of(Self(a), sprite_index) = Self(sprite_index).get();
    Line(9);     Of(Self(a), image_index) = Self(image_index).get();
             }
    Line(10); Call(draw_self);
    Line(11); if (!Call(instance_exists, kv_object::o_coner).truth()) return;
    // Search order right, up, left, down; the d-pad is checked left, up,
    // right, down.
    const Direction directions[4] = {{kv_object::o_coner, &kv_self::my_coner, 32784},
                                     {kv_object::o_coneu, &kv_self::my_coneu, 32781},
                                     {kv_object::o_conel, &kv_self::my_conel, 32783},
                                     {kv_object::o_coned, &kv_self::my_coned, 32782}};
    kiv::Value nearest[4], targetX[4], targetY[4];
    for (int k = 0; k < 4; ++k) {
    Line(12);    kiv::Value best;
                 nearest[k] = -4;
    Line(13);    With(kv_object::obj_clickable) {
    Line(14);        if (!Eq(SelfId(directions[k].flag->id), 1)) continue;
    Line(15);        kiv::Value d = Call(distance_to_object, Other(id));
    Line(16);        if (Ne(nearest[k], -4) && !Lt(d, best)) continue;
    Line(17);        kiv::Value w = Self(image_xscale), hh = Self(image_yscale);
                     kiv::Value left = Self(x).get() + w / 10, top = Self(y).get() + hh / 10;
                     kiv::Value right = Self(x).get() + w - w / 10, bottom = Self(y).get() + hh - hh / 10;
                     if (Ne(Call(collision_rectangle, left, top, right, bottom, directions[k].cone, true, false), -4)) {
    Line(18);            nearest[k] = Self(id).get();
    Line(19);            targetX[k] = Self(x).get() + w / 2;
                         targetY[k] = Self(y).get() + hh / 2;
    Line(20);            best = d;
                     }
                 }
             }
    const int checkOrder[4] = {2, 1, 0, 3};
    for (int k : checkOrder) {
    Line(21);    if (Call(gamepad_button_check_pressed, G(device), directions[k].code).truth() && Ne(nearest[k], -4)) {
    Line(22);        if (Call(instance_exists, kv_object::obj_gamepadachorlerper).truth())
                         Call(instance_destroy, kv_object::obj_gamepadachorlerper);
    Line(23);        Self(a) = Script(instance_create, Self(x), Self(y), kv_object::obj_gamepadachorlerper);
    Line(24);        Of(Self(a), targx) = targetX[k];
    Line(25);        Of(Self(a), targy) = targetY[k];
                 }
             }
}

KIV_EVENT(o_cursor, Draw_73) {
    Line(1); if (Gt(Self(saving), 0)) {
    Line(2);     Self(ini_image) += 0.5;
    Line(3);     Call(draw_sprite_ext, kv_sprite::spr_save_icon, Self(ini_image), 5, -15, 1, 1, 0, 16777215, 1);
    Line(4);     Self(saving) += 1;
    Line(5);     if (Gt(Self(saving), 80)) Self(saving) = 0;
             }
    Line(6); if (Eq(G(shmoopdebug), 1) && Call(gamepad_button_check, G(device), 32774).truth()) {
    Line(7);     Call(draw_set_colour, 0);
    Line(8);     Call(draw_rectangle, Self(x), Self(y), Self(x).get() + 120, Self(y).get() + 120, false);
    Line(9);     Call(draw_set_colour, 16777215);
    Line(10);    Call(draw_set_halign, 0);
    Line(11);    Call(draw_text, Self(x).get() + 5, Self(y).get() + 20, Self(tapx));
    Line(12);    Call(draw_text, Self(x).get() + 5, Self(y).get() + 30, Self(tapy));
    Line(13);    Call(draw_self);
    Line(14);    Call(draw_set_colour, 32768);
    Line(15);    kiv::Value dist = Self(triangdist), dir = Self(truedir), half = Self(triangang);
                 Call(draw_triangle, Self(x), Self(y), Self(x).get() + Call(lengthdir_x, dist, dir + half),
                      Self(y).get() + Call(lengthdir_y, dist, dir + half), Self(x).get() + Call(lengthdir_x, dist, dir - half),
                      Self(y).get() + Call(lengthdir_y, dist, dir - half), false);
    Line(16);    Call(draw_set_colour, 255);
             }
}
