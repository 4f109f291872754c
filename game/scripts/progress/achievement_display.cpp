// achievement_display(row, column, identifier, name, text, reward): the
// achievement page's text for the selected tile. Only the call for the tile
// at (`achievx`, `achievy`) writes: its name, and its description, with the
// reward lines after a blank line and a tab when its slot holds its own
// identifier; `temp_text` keeps the description for the tracking buttons.
#include "game/kiv.h"

KIV_SCRIPT(achievement_display) {
    Line(1); kiv::Value grid = G(achiev);
    Line(2); if (!(Eq(Self(achievx), Arg(0)) && Eq(Self(achievy), Arg(1)))) return result;
    Line(3); kiv::Value slot = grid[Arg(0).int32()][Arg(1).int32()];
    Line(4); if (Eq(slot, Arg(2))) {
                 Self(achiev_text).set(0, Arg(3));
                 Self(achiev_text).set(1, Call(string, Arg(4)) + Str("\r\n\r\n\t") + Call(string, Arg(5)));
             } else {
    Line(5);     Self(achiev_text).set(0, Arg(3));
                 Self(achiev_text).set(1, Call(string, Arg(4)));
             }
    Line(6); Self(temp_text) = Arg(4);
    return result;
}
