// omenu_front's developer keys: Ctrl+Shift+H switches the developer mode, I
// the wavy title art, J hides the debug overlay, U the translation-check
// overlay; the up arrow rescans the mystery mods and the down arrow prints a
// mystery text to the debug console.
#include "game/kiv.h"

KIV_EVENT(omenu_front, KeyPress_72) {
    Line(1); if (Eq(G(debug), 0) && Call(keyboard_check, 17).truth() && Call(keyboard_check, 16).truth()) {
    Line(2);     Script(audio_play_sound_ext, 54, 1, 0);
    Line(3);     G(debug) = 1;
    Line(4);     Call(show_debug_overlay, true);
    Line(5);     return;
             }
    Line(6); if (Eq(G(debug), 1) && Call(keyboard_check, 17).truth() && Call(keyboard_check, 16).truth()) {
    Line(7);     G(debug) = 0;
    Line(8);     Call(show_debug_overlay, false);
             }
}

KIV_EVENT(omenu_front, KeyPress_73) {
    Line(1); if (Eq(G(debug), 1)) {
    Line(2);     if (Eq(Self(fpscheck), false)) Self(fpscheck) = true;
                 else Self(fpscheck) = false;
    Line(3);     Call(show_debug_message, Str("fpscheck: ") + Call(string, Self(fpscheck)));
             }
}

KIV_EVENT(omenu_front, KeyPress_74) {
    Line(1); if (Call(keyboard_check, 17).truth()) Call(show_debug_overlay, false);
}

KIV_EVENT(omenu_front, KeyPress_85) {
    Line(1); if (Eq(G(debug), 1)) {
    Line(2);     if (Eq(Self(testing_lines), true)) Self(testing_lines) = false;
                 else Self(testing_lines) = true;
             }
}

KIV_EVENT(omenu_front, KeyPress_38) {
    Line(1); if (Eq(G(debug), 1)) Script(mod_lookformystery);
}

KIV_EVENT(omenu_front, KeyPress_40) {
    Line(1); Call(show_debug_message, Str("259: ") + Call(string, Script(scrScript, 259, G(LOC_mys))));
}
