// eq_check(name): whether the equipped weapon is the item of that display
// name (letter case counts).
#include "game/kiv.h"

KIV_SCRIPT(eq_check) {
    Line(1); Return(kiv::Value(Eq(G(item_eq_name), Arg(0))));
}
