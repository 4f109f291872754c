// log(text): the message log's entry point. Raises a popup at (0, 30) that
// shows the text and files it in the log a step later; a text wider than 492
// pixels in the current font is cut by twenty characters at a time, ten
// passes at most, and a text still too wide makes no popup.
#include "game/kiv.h"

KIV_SCRIPT(log) {
    Line(1); kiv::Value text = Arg(0);
    Line(2); for (int pass = 0; pass < 10; ++pass) {
    Line(3);     Call(show_debug_message, Str("[log debug]: current log length: ") + Call(string, Call(string_width, text)));
    Line(4);     if (Le(Call(string_width, text), 492)) {
    Line(5);         Self(aaa) = Script(instance_create, 0, 30, kv_object::o_popup);
    Line(6);         Of(Self(aaa), my_text) = text;
    Line(7);         break;
                 }
    Line(8);     text = Call(string_copy, text, 1, Call(string_length, text) - 20) + Str("(\u2026)");
    Line(9);     Call(show_debug_message, Str("[log debug]: loop closed"));
             }
    return result;
}
