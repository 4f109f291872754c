// log(text): the message log's entry point. Raises a popup at (0, 30) that
// shows the text and files it in the log a step later; a text wider than 492
// pixels in the current font is cut by twenty characters at a time, ten
// passes at most, and a text still too wide after the tenth cut makes no
// popup. Every pass that measures writes its pair of console lines, the
// placing pass too.
#include "game/kiv.h"

KIV_SCRIPT(log) {
    Line(1); kiv::Value text = Arg(0);
    Line(2); bool placed = false;
    Line(3); for (int pass = 0; pass < 10; ++pass) {
    Line(4);     if (placed) continue;
    Line(5);     Call(show_debug_message, Str("[log debug]: current log length: ") + Call(string, Call(string_width, text)));
    Line(6);     if (Gt(Call(string_width, text), 492)) {
    Line(7);         text = Call(string_copy, text, 1, Call(string_length, text) - 20) + Str("(\u2026)");
                 } else {
    Line(8);         placed = true;
    Line(9);         Self(aaa) = Script(instance_create, 0, 30, kv_object::o_popup);
    Line(10);        Of(Self(aaa), my_text) = text;
                 }
    Line(11);    Call(show_debug_message, Str("[log debug]: loop closed"));
             }
    return result;
}
