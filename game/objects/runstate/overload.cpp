// overload: the run-state object. One instance lives in every room: it holds
// the run's decks, counters and quest state (the run build assigns them with
// this instance as self), answers the run-build request, keeps the mouse
// cursor's sprite up to date and nudges the full-screen view with the arrow
// keys. Its overlay is in overload_draw.cpp, its developer keys in
// overload_keys.cpp.
#include "game/kiv.h"

KIV_EVENT(overload, Create_0) {
    Line(1); Self(hud_up).set(0, 1, Str(""));
    Line(2); Self(hud_up).set(1, 1, Str(""));
    Line(3); Self(june) = false;
    Line(4); Self(special_location).set(0, 0);
    Line(5); Self(special_location).set(1, 0);
    Line(6); Self(fixx) = 0;
    Line(7); Self(fixy) = 0;
    Line(8); Self(x) = 0;
    Line(9); Self(y) = 0;
    Line(10); Self(hud_sprite) = 0;
    Line(11); G(game_start) = 0;
    Line(12); Self(xx) = 0;
    Line(13); Self(full) = 1;
    Line(14); Self(thing_pressed) = Str("");
    Line(15); G(bright_ini) = 1;
    Line(16); Self(quest_name) = Str("");
    Line(17); Self(event_teraz) = Str("");
    Line(18); Self(event_max) = Str("");
    Line(19); Self(additional_quest_type) = Str("nothing");
    Line(20); G(status_meme) = 0;
    Line(21); G(status_prescriptionrioter) = 0;
    Line(22); Script(click_init);
    Line(23); G(display_noise) = false;
    Line(24); for (int i = 0; i <= 11; ++i) {
    Line(25);     Self(mystery_array).set(i, 0);
              }
    Line(26); for (int i = 0; i <= 11; ++i) {
    Line(27);     Self(intro_visible).set(i, 0, false);
    Line(28);     Self(intro_visible).set(i, 1, Str(""));
              }
    // The run build sets the enemy frequency only in the full game and the
    // first demo edition; the second demo edition's decks read this start.
    Line(29); Self(enemies_howoften) = 0;
}

// The end of the pressed cursor.
KIV_EVENT(overload, Alarm_0) {
    Line(1); if (Eq(G(fullscreen_stretch), 1)) Call(window_set_cursor, -1);
             else Self(cursor_sprite) = kv_sprite::spr_pointer;
}

KIV_EVENT(overload, Step_0) {
    Line(1); Script(click_load);
    Line(2); Self(xx) += 0.02;
    // The pointer sprite follows the window's scale in mouse mode.
    Line(3); if (Eq(G(device), 99)) {
    Line(4);     if (Eq(Script(__view_get, 13, 0), Script(__view_get, 2, 0))) Self(cursor_sprite) = kv_sprite::spr_pointer;
                 else if (Eq(Script(__view_get, 13, 0), Script(__view_get, 2, 0) * 2)) Self(cursor_sprite) = kv_sprite::spr_pointer_x2;
                 else if (Eq(Script(__view_get, 13, 0), Script(__view_get, 2, 0) * 3)) Self(cursor_sprite) = kv_sprite::spr_pointer_x3;
             } else {
    Line(7);     Self(cursor_sprite) = kv_sprite::spr_228;  // the gamepad pointer
             }
    Line(8); if (Call(variable_global_exists, Str("screen_scale")).truth() && Eq(G(screen_scale), 3)) {
    Line(9);     Self(cursor_sprite) = kv_sprite::spr_pointer_x3;
             }
    // The run build answers the request once, with this instance as self.
    Line(10); if (Eq(G(game_start), 1)) {
    Line(11);     Script(roguelite_main);
    Line(12);     if (G(additional_pack)[1].truth() && Eq(G(vekdemo), 0)) {
    Line(13);         Call(ds_list_add, Self(student_look), 38, 39, 40);
    Line(14);         Call(ds_list_shuffle, Self(student_look));
                  }
    Line(15);     G(game_start) = 0;
              }
    // The two status slots of the HUD: a status keeps its slot once taken.
    Line(16); if (Gt(G(status_meme), 0) && Eq(Self(hud_up)[0][1], Str(""))) {
    Line(17);     Self(hud_up).set(0, 1, Str("meme demon"));
              } else if (Gt(G(status_meme), 0) && Eq(Self(hud_up)[1][1], Str("")) && Ne(Self(hud_up)[0][1], Str("meme demon"))) {
    Line(18);     Self(hud_up).set(1, 1, Str("meme demon"));
              }
    Line(19); if (Gt(G(status_prescriptionrioter), 0) && Eq(Self(hud_up)[0][1], Str(""))) {
    Line(20);     Self(hud_up).set(0, 1, Str("rioter"));
              } else if (Gt(G(status_prescriptionrioter), 0) && Eq(Self(hud_up)[1][1], Str("")) && Ne(Self(hud_up)[0][1], Str("rioter"))) {
    Line(21);     Self(hud_up).set(1, 1, Str("rioter"));
              }
    Line(22); if (Call(instance_exists, kv_object::o_newgod).truth() && Of(kv_object::o_newgod, endscreen).truth()) {
    Line(23);     Self(hud_sprite) = 0;
              }
}

// The held arrow keys move the full-screen view; the right arrow has no event.
KIV_EVENT(overload, Keyboard_37) {
    Line(1); Self(fixx) -= 4;
}

KIV_EVENT(overload, Keyboard_38) {
    Line(1); Self(fixy) -= 4;
}

KIV_EVENT(overload, Keyboard_40) {
    Line(1); Self(fixy) += 4;
}

// Any left press: the click state, the pressed cursor and the click effect.
KIV_EVENT(overload, Mouse_53) {
    Line(1); Script(gamepad_click);
    Line(2); if (!Call(gamepad_is_connected, 4).truth()) {
    Line(3);     Self(cursor_sprite) = kv_sprite::spr_138;  // the pressed pointer
    Line(4);     Self(alarm).set(0, 2);
    Line(5);     if (Lt(Self(os_type), 21)) {
    Line(6);         Script(instance_create, Self(mouse_x), Self(mouse_y), kv_object::o_click);
                 }
             }
}
