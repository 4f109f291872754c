// overload's developer keys: present on every screen, each does something
// only while the developer switch `debug` is 1, and says so on the debug
// console.
#include "game/kiv.h"

// "5": can the saved run be continued?
KIV_EVENT(overload, KeyPress_53) {
    Line(1); if (Eq(G(debug), 1)) {
    Line(2);     Call(show_debug_message, Str("can load?: ") + Call(string, G(can_load)));
             }
}

// F2: English and Japanese in turn; every display text is refilled.
KIV_EVENT(overload, KeyPress_113) {
    Line(1); if (Eq(G(debug), 1)) {
    Line(2);     if (Eq(G(language), 1)) G(language) = 0;
                 else G(language) = 1;
    Line(4);     Call(show_debug_message, Str("language: ") + Call(string, G(language)));
    Line(5);     With(kv_object::_transl) Script(translation_god);
             }
}

// F3: the line-break mode of the wrapped texts.
KIV_EVENT(overload, KeyPress_114) {
    Line(1); if (Eq(G(debug), 1)) {
    Line(2);     if (Eq(G(short_ini), 1)) G(short_ini) = 0;
                 else G(short_ini) = 1;
    Line(4);     Call(show_debug_message, Str("[debug]: current cut = ") + Call(string, G(short_ini)));
             }
}

// F4: the window scale 1, 2, 3 in turn, then the window settings again.
KIV_EVENT(overload, KeyPress_115) {
    Line(1); if (Eq(G(debug), 1)) {
    Line(2);     if (Eq(G(screen_scale), 1)) G(screen_scale) = 2;
                 else if (Eq(G(screen_scale), 2)) G(screen_scale) = 3;
                 else if (Eq(G(screen_scale), 3)) G(screen_scale) = 1;
    Line(5);     Script(screen_check);
             }
}

// F5: the combat screen's Japanese texts on or off.
KIV_EVENT(overload, KeyPress_116) {
    Line(1); if (Eq(G(debug), 1)) {
    Line(2);     if (G(show_jp_combat).truth()) G(show_jp_combat) = false;
                 else G(show_jp_combat) = true;
             }
}
