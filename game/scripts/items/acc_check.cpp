// acc_check(name): whether the equipped accessory is the item of that
// display name (letter case counts).
#include "game/kiv.h"

KIV_SCRIPT(acc_check) {
    Line(1); Return(kiv::Value(Eq(G(item_acc_name), Arg(0))));
}
