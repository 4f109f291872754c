// scriptmod_display(k): the mods tab's info line for mod row k of the
// title menu's custom_fanevent: "event disabled" for a switched-off mod,
// else the author and, on the next line after a tab, the about text.
#include "game/kiv.h"

KIV_SCRIPT(scriptmod_display) {
    Line(1); kiv::Value row = Self(custom_fanevent)[Arg(0)];
    Line(2); if (Eq(row[1], Str("disabled"))) {
                 Self(shown) = Str("event disabled");
    Line(3); } else {
    Line(4);     kiv::Value author = Call(string, Self(custom_fanevent)[Arg(0)][2]);
    Line(5);     kiv::Value about = Call(string, Self(custom_fanevent)[Arg(0)][20]);
    Line(6);     Self(shown) = author + Str("\r\n\t") + about;
             }
    return result;
}
