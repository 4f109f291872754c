// scriptmod_display(k): the mods tab's info line for mod row k of the
// title menu's custom_fanevent: "event disabled" for a switched-off mod,
// else the author and, on the next line after a tab, the about text.
//
// An enemy mod (a row whose enemy name, entry 52, is not empty) keeps its
// author in entry 54, from its [enemy] section, as the list's own title
// shows it; entry 2 is the [event] author, which an enemy file lacks.
#include "game/kiv.h"

namespace {

bool EnemyRow(kiv::Frame& frame, const kiv::Value& row) {
    return Gt(Call(array_length_1d, row), 52) && Ne(row[52], Str(""));
}

}  // namespace

KIV_SCRIPT(scriptmod_display) {
    Line(1); kiv::Value row = Self(custom_fanevent)[Arg(0)];
    Line(2); if (Eq(row[1], Str("disabled"))) {
                 Self(shown) = Str("event disabled");
    Line(3); } else {
    Line(4);     kiv::Value author = Call(string, Self(custom_fanevent)[Arg(0)][EnemyRow(frame, row) ? 54 : 2]);
    Line(5);     kiv::Value about = Call(string, Self(custom_fanevent)[Arg(0)][20]);
    Line(6);     Self(shown) = author + Str("\r\n\t") + about;
             }
    return result;
}
