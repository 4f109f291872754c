// oGod_console: the start-up screen. On the desktop it shows its progress
// lines by its own timers, sets the developer switches, reads the save and
// moves to the next room 41 steps after its creation.
#include "game/Switches.h"
#include "game/kiv.h"

KIV_EVENT(oGod_console, Create_0) {
    Line(1); Self(status) = 0;
    Line(2); Self(alarm).set(0, 1);
}

KIV_EVENT(oGod_console, Alarm_0) {
    Line(1); if (Eq(G(target_platform), 0)) {
    Line(2);     Self(status) += 1;
    Line(3);     Self(alarm).set(1, 10);
             }
}

KIV_EVENT(oGod_console, Alarm_1) {
    Line(1); if (Eq(G(target_platform), 0)) {
    Line(2);     Self(status) += 1;
    Line(3);     Self(alarm).set(2, 30);
    Line(4);     G(vormelin).set(0, 0);
    Line(5);     G(vormelin).set(1, kv_switch::kSwitch1);
    Line(6);     G(vormelin).set(2, true);
    Line(7);     G(vormelin).set(3, kv_switch::kSwitch3);
    Line(8);     G(vormelin).set(4, kv_switch::kSwitch4);
    Line(9);     G(vormelin).set(5, true);
    Line(10);    G(vormelin).set(6, kv_switch::kSwitch6);
    Line(11);    G(vormelin).set(7, kv_switch::kEdition);
    Line(12);    G(vormelin).set(8, 0);
    Line(13);    Script(scr_systemload);
    Line(14);    Call(show_debug_message, Str("language loaded: ") + Call(string, G(language)));
             }
}

KIV_EVENT(oGod_console, Alarm_2) {
    Line(1); Call(room_goto_next);
}

KIV_EVENT(oGod_console, Draw_0) {
    Line(1); if (Eq(Self(status), 0)) Self(shown) = Str("Logging in...");
             else if (Eq(Self(status), 1)) Self(shown) = Str("Logging in... DONE\r\nImporting data...");
             else if (Eq(Self(status), 2)) Self(shown) = Str("Logging in... DONE\r\nImporting data... DONE\r\nLoading game...");
             else if (Eq(Self(status), 3)) Self(shown) = Str("Logging in... DONE\r\nImporting data... DONE\r\nLoading game... DONE");
    Line(2); Call(draw_set_font, 2);
    Line(3); Call(draw_set_colour, 16777215);
    Line(4); Call(draw_set_halign, 0);
    Line(5); Call(draw_set_valign, 0);
    Line(6); Call(draw_text, 4, 4, Self(shown));
}
